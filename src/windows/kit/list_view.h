#pragma once
// A list in report view with a check box in every row. The rows are the
// program's own (TListViewRows): the view shows them, converting only what
// it draws, hands the user's tick to them, and follows what their owner
// says changed.
#include <QTreeView>

#include <functional>

// One row as the program reads and sets it.
struct TListItem {
  QString Caption;  // first column
  QString SubItem;  // second column
  bool Checked = true;
};

// What a list view shows: the rows it is an adapter over.
class TListViewRows {
 public:
  virtual ~TListViewRows() = default;
  virtual int Count() const = 0;
  virtual TListItem Item(int index) const = 0;
  // The column's text of a row, cut to at most `characters`.
  virtual QString Text(int index, int column, qsizetype characters) const = 0;
  virtual bool Checked(int index) const = 0;
  // What the cell's tooltip says beyond a text cut off; none by default.
  virtual QString ToolTip(int /*index*/, int /*column*/) const { return {}; }
  // The user ticks or unticks a row; where that changes it, the owner tells
  // the view (RowChanged).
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

  int Count() const;  // the rows the view was told of
  TListItem Item(int index) const;
  // The user's tick on a row, as a click into its box gives it.
  void SetChecked(int index, bool checked);

  // What the rows' owner changed, each told once, after the change: a row
  // came at `index`, the row at `index` went (no neighbour inherits the
  // selection, as in a native list), a row's texts or tick changed.
  void RowInserted(int index);
  void RowRemoved(int index);
  void RowChanged(int index);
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
