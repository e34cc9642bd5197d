#pragma once
// A list in report view with a check box in every row. Its rows are held
// here and nowhere else: this is the task list while the program runs.
#include <QTreeView>

#include <functional>
#include <vector>

struct TListItem {
  QString Caption;  // first column
  QString SubItem;  // second column
  bool Checked = true;
};

class TListViewModel;

class TListView : public QTreeView {
 public:
  explicit TListView(QWidget* parent);
  ~TListView() override;

  void AddColumn(const QString& caption, int width);

  int Count() const;
  const TListItem& Item(int index) const;
  const std::vector<TListItem>& Items() const;
  void Insert(int index, TListItem item);
  void Append(std::vector<TListItem> items);  // many rows in one step
  void Delete(int index);
  void SetCaption(int index, const QString& caption);
  void SetSubItem(int index, const QString& text);
  void SetChecked(int index, bool checked);

  int Selected() const;  // the selected row, or -1
  void SetSelected(int index);

  // A row came, or a row's state (selection, check box) or text changed.
  std::function<void()> OnChange;
  std::function<void()> OnDblClick;

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void Changed();
  TListViewModel* FModel;
};
