#pragma once
// A list in report view with a check box in every row. Its rows are held
// here and nowhere else: this is the task list while the program runs.
#include "platform/text/list_items.h"

#include <QTreeView>

#include <functional>

// One row as the program reads and sets it.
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
  TListItem Item(int index) const;
  // The rows as they are kept, in UTF-8; a row's text is converted only
  // where it is drawn or asked for.
  const TListItems& Items() const;
  void Insert(int index, const TListItem& item);
  void Append(TListItems items);  // many rows in one step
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
