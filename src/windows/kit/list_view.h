#pragma once
// A list in report view with a check box in every row. The rows are the
// program's own (TListViewRows): the view shows them, converting only what
// it draws, and hands every change to them.
#include <QTreeView>

#include <functional>

// One row as the program reads and sets it.
struct TListItem {
  QString Caption;  // first column
  QString SubItem;  // second column
  bool Checked = true;
};

// What a list view shows and changes: the rows it is an adapter over.
class TListViewRows {
 public:
  virtual ~TListViewRows() = default;
  virtual int Count() const = 0;
  virtual TListItem Item(int index) const = 0;
  // The column's text of a row, cut to at most `characters`.
  virtual QString Text(int index, int column, qsizetype characters) const = 0;
  virtual bool Checked(int index) const = 0;
  virtual void Insert(int index, const TListItem& item) = 0;
  virtual void Delete(int index) = 0;
  virtual void SetCaption(int index, const QString& caption) = 0;
  virtual void SetSubItem(int index, const QString& text) = 0;
  virtual void SetChecked(int index, bool checked) = 0;
};

class TListViewModel;

class TListView : public QTreeView {
 public:
  explicit TListView(QWidget* parent);
  ~TListView() override;

  // The rows shown; they outlive the view.
  void SetRows(TListViewRows* rows);
  void AddColumn(const QString& caption, int width);

  int Count() const;
  TListItem Item(int index) const;
  void Insert(int index, const TListItem& item);
  void Delete(int index);
  void SetCaption(int index, const QString& caption);
  void SetSubItem(int index, const QString& text);
  void SetChecked(int index, bool checked);
  // The rows changed behind the view (as many as before, or all anew);
  // tells the owner unless the list was and is empty.
  void RowsChanged();

  int Selected() const;  // the selected row, or -1
  void SetSelected(int index);

  // A row came, or a row's state (selection, check box) or text changed.
  std::function<void()> OnChange;
  std::function<void()> OnDblClick;

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Changed();
  TListViewModel* FModel;
};
