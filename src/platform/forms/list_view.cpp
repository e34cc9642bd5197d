/*
 * Backs TListView with a table model that owns the rows as TListItems. Rows are kept in UTF-8 and
 * turned into QString only when Qt asks for a cell or the program reads a row. Column 0 holds the
 * caption and the check box, column 1 the subitem. Each change goes through the model's begin/end
 * calls or dataChanged, so the view stays in step, and then through Changed, which runs OnChange.
 * Check box clicks reach Changed through CheckChanged, and selection moves reach it through the
 * selection model's signal.
 */
#include "list_view.h"

#include "cut_text_tips.h"
#include "error_handler.h"
#include "platform/text/utf8.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QMouseEvent>

namespace {
// data() first takes 4 times this many UTF-8 bytes. Since a character is 1 to 4 bytes, that prefix
// still holds at least this many characters before left() cuts it.
constexpr qsizetype kShownCharacters = 1024;
}  // namespace

class TListViewModel : public QAbstractTableModel {
 public:
  TListItems Rows;
  QStringList Columns;
  std::function<void()> CheckChanged;

  // The table is flat: only the invisible root has rows or columns, and any valid parent reports
  // none.
  int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : int(Rows.size()); }
  int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : int(Columns.size()); }

  QVariant data(const QModelIndex& index, int role) const override {
    // Qt asks only for indexes within the counts rowCount and columnCount reported, so the row
    // lies inside Rows.
    const TListItems::Row& row = Rows[std::size_t(index.row())];
    // A column shows a few hundred characters at most; eliding a pasted book on
    // every paint would stall the list. The row keeps the whole text.
    if (role == Qt::DisplayRole)
      return FromUtf8((index.column() == 0 ? row.Caption : row.SubItem).substr(0, 4 * kShownCharacters))
          .left(kShownCharacters);
    if (role == Qt::CheckStateRole && index.column() == 0) return row.Checked ? Qt::Checked : Qt::Unchecked;
    return {};
  }

  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    // Only a check box toggle in column 0 is accepted. Any state other than Qt::Checked, partially
    // checked included, unchecks the row.
    if (role != Qt::CheckStateRole || index.column() != 0) return false;
    SetChecked(index.row(), value.toInt() == Qt::Checked);
    return true;
  }

  Qt::ItemFlags flags(const QModelIndex& index) const override {
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Column 0 alone is user-checkable. No cell is editable, and the view also sets
    // NoEditTriggers.
    if (index.column() == 0) f |= Qt::ItemIsUserCheckable;
    return f;
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    // Sections beyond the known columns get no caption.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < Columns.size()) return Columns[section];
    return {};
  }

  void SetChecked(int row, bool checked) {
    // An unchanged state returns here, so neither dataChanged nor CheckChanged fires and OnChange
    // does not run for nothing. Otherwise Rows is updated first, then the one check cell is
    // repainted, then the change is reported.
    if (Rows[std::size_t(row)].Checked == checked) return;
    Rows.SetChecked(std::size_t(row), checked);
    const QModelIndex i = index(row, 0);
    emit dataChanged(i, i, {Qt::CheckStateRole});
    if (CheckChanged) CheckChanged();
  }

  // Repaints every column of the row after its text was replaced in Rows.
  void RowChanged(int row) { emit dataChanged(index(row, 0), index(row, int(Columns.size()) - 1)); }

  void AddColumn(const QString& caption) {
    const int column = int(Columns.size());
    // The begin and end calls around the append let the header learn of the new section; TListView
    // sets its width right after.
    beginInsertColumns({}, column, column);
    Columns.append(caption);
    endInsertColumns();
  }

  void InsertRow(int row, const TListItem& item) {
    beginInsertRows({}, row, row);
    // Text is converted to UTF-8 once, here; row must lie in 0 to Count().
    Rows.Insert(std::size_t(row), ToUtf8(item.Caption), ToUtf8(item.SubItem), item.Checked);
    endInsertRows();
  }

  void AppendRows(TListItems items) {
    // An empty batch returns before beginInsertRows, which would otherwise get the range first to
    // first - 1. Into an empty model the batch is moved in whole. Otherwise each row is appended,
    // so 3 rows onto 5 announce rows 5 to 7.
    if (items.empty()) return;
    const int first = int(Rows.size());
    beginInsertRows({}, first, first + int(items.size()) - 1);
    if (Rows.empty())
      Rows = std::move(items);
    else
      for (const TListItems::Row& item : items) Rows.Append(item.Caption, item.SubItem, item.Checked);
    endInsertRows();
  }

  void RemoveRow(int row) {
    beginRemoveRows({}, row, row);
    Rows.Erase(std::size_t(row));
    endRemoveRows();
  }
};

// The model is made without a parent and then parented to the view, so it is deleted with the
// view.
TListView::TListView(QWidget* parent) : QTreeView(parent), FModel(new TListViewModel) {
  FModel->setParent(this);
  setModel(FModel);
  setItemDelegate(new CutTextTipDelegate(this));  // a cut cell shows its whole text on hover
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);  // keeps a list of many thousand rows instant
  setAllColumnsShowFocus(true);
  // Whole rows, one at a time, with no editing, sorting or header clicks, so the row numbers the
  // program uses match the order Rows holds.
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSortingEnabled(false);
  header()->setStretchLastSection(false);
  header()->setSectionsMovable(false);
  header()->setSectionsClickable(false);
  // Check toggles and selection changes both end in Changed, so each of them runs OnChange.
  FModel->CheckChanged = [this] { Changed(); };
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { Changed(); });
}

TListView::~TListView() = default;

void TListView::AddColumn(const QString& caption, int width) {
  FModel->AddColumn(caption);
  // The new column is the last, so its index is read after the model has added it.
  header()->resizeSection(int(FModel->Columns.size()) - 1, width);
}

int TListView::Count() const { return int(FModel->Rows.size()); }
TListItem TListView::Item(int index) const {
  const TListItems::Row& row = FModel->Rows[std::size_t(index)];
  // The stored UTF-8 is converted back to QString on each call.
  return {FromUtf8(row.Caption), FromUtf8(row.SubItem), row.Checked};
}
const TListItems& TListView::Items() const { return FModel->Rows; }

void TListView::Insert(int index, const TListItem& item) {
  FModel->InsertRow(index, item);
  Changed();
}

void TListView::Append(TListItems items) {
  if (items.empty()) return;  // no row came, nothing changed
  FModel->AppendRows(std::move(items));
  Changed();
}

void TListView::Delete(int index) {
  FModel->RemoveRow(index);
  selectionModel()->clearSelection();  // no neighbour inherits the selection, as in a native list
  Changed();
}

void TListView::SetCaption(int index, const QString& caption) {
  // The text is replaced in Rows directly and RowChanged repaints the row. OnChange runs even when
  // the text was the same.
  FModel->Rows.SetCaption(std::size_t(index), ToUtf8(caption));
  FModel->RowChanged(index);
  Changed();
}

void TListView::SetSubItem(int index, const QString& text) {
  FModel->Rows.SetSubItem(std::size_t(index), ToUtf8(text));
  FModel->RowChanged(index);
  Changed();
}

// This goes through the model, so an unchanged state fires nothing and a change is reported
// through CheckChanged.
void TListView::SetChecked(int index, bool checked) { FModel->SetChecked(index, checked); }

int TListView::Selected() const {
  const QModelIndexList rows = selectionModel()->selectedRows();
  // With SingleSelection at most one row is selected.
  return rows.isEmpty() ? -1 : rows.first().row();
}

void TListView::SetSelected(int index) {
  if (index < 0) {
    selectionModel()->clearSelection();
    return;
  }
  const QModelIndex i = FModel->index(index, 0);
  // The row becomes both current and the only selection. When the selection moves this fires
  // selectionChanged, and so OnChange.
  selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TListView::Changed() {
  // Every mutator calls this after the model is updated, so OnChange sees the new rows.
  if (OnChange) Guarded([this] { OnChange(); });
}

void TListView::mouseDoubleClickEvent(QMouseEvent* event) {
  // Qt's own handling runs first, so the clicked row is already selected when OnDblClick runs.
  QTreeView::mouseDoubleClickEvent(event);
  if (OnDblClick) Guarded([this] { OnDblClick(); });
}
