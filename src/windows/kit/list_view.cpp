#include "list_view.h"

#include "cut_text_tips.h"
#include "error_handler.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {
constexpr qsizetype kShownCharacters = 1024;
}  // namespace

class TListViewModel : public QAbstractTableModel {
 public:
  TListViewRows* Rows = nullptr;
  QStringList Columns;

  // As many rows as the view was told of: between a change of the rows and
  // the word of it, the view asks for none that are not there.
  int Count() const { return ShownRows; }

  int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : Count(); }
  int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : int(Columns.size()); }

  QVariant data(const QModelIndex& index, int role) const override {
    // A column shows a few hundred characters at most; eliding a pasted book on
    // every paint would stall the list. The row keeps the whole text.
    if (role == Qt::DisplayRole) return Rows->Text(index.row(), index.column(), kShownCharacters);
    if (role == Qt::ToolTipRole) return Rows->ToolTip(index.row(), index.column());
    if (role == Qt::CheckStateRole && index.column() == 0)
      return Rows->Checked(index.row()) ? Qt::Checked : Qt::Unchecked;
    // Qt 6.4 hands a screen reader the ticked state only, never that a row
    // can be ticked: the row's check box says so in words as well.
    if (role == Qt::AccessibleDescriptionRole && index.column() == 0)
      return Rows->Checked(index.row()) ? QStringLiteral("Kontrollkästchen, aktiviert")
                                        : QStringLiteral("Kontrollkästchen, nicht aktiviert");
    return {};
  }

  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    if (role != Qt::CheckStateRole || index.column() != 0) return false;
    SetChecked(index.row(), value.toInt() == Qt::Checked);
    return true;
  }

  Qt::ItemFlags flags(const QModelIndex& index) const override {
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == 0) f |= Qt::ItemIsUserCheckable;
    return f;
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < Columns.size()) return Columns[section];
    return {};
  }

  void SetRows(TListViewRows* rows) {
    beginResetModel();
    Rows = rows;
    ShownRows = rows ? rows->Count() : 0;
    endResetModel();
  }

  void SetChecked(int row, bool checked) {
    if (Rows->Checked(row) != checked) Rows->SetChecked(row, checked);
  }

  void RowChanged(int row) { emit dataChanged(index(row, 0), index(row, int(Columns.size()) - 1)); }

  void AllChanged() {
    const int now = Rows ? Rows->Count() : 0;
    if (ShownRows != now) {
      beginResetModel();
      ShownRows = now;
      endResetModel();
    } else if (ShownRows > 0) {
      emit dataChanged(index(0, 0), index(ShownRows - 1, int(Columns.size()) - 1));
    }
  }

  void AddColumn(const QString& caption) {
    const int column = int(Columns.size());
    beginInsertColumns({}, column, column);
    Columns.append(caption);
    endInsertColumns();
  }

  void RowInserted(int row) {
    beginInsertRows({}, row, row);
    ++ShownRows;
    endInsertRows();
  }

  void RowRemoved(int row) {
    beginRemoveRows({}, row, row);
    --ShownRows;
    endRemoveRows();
  }

  int ShownRows = 0;  // as many as the view was told of
};

TListView::TListView(QWidget* parent) : QTreeView(parent), FModel(new TListViewModel) {
  FModel->setParent(this);
  setModel(FModel);
  setItemDelegate(new CutTextTipDelegate(this));  // a cut cell shows its whole text on hover
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);  // keeps a list of many thousand rows instant
  setAllColumnsShowFocus(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSortingEnabled(false);
  header()->setStretchLastSection(false);
  header()->setSectionsMovable(false);
  header()->setSectionsClickable(false);
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { Changed(); });
}

TListView::~TListView() = default;

void TListView::SetRows(TListViewRows* rows) { FModel->SetRows(rows); }

void TListView::AddColumn(const QString& caption, int width) {
  FModel->AddColumn(caption);
  header()->resizeSection(int(FModel->Columns.size()) - 1, width);
}

int TListView::Count() const { return FModel->Count(); }
TListItem TListView::Item(int index) const { return FModel->Rows->Item(index); }

void TListView::SetChecked(int index, bool checked) { FModel->SetChecked(index, checked); }

void TListView::RowInserted(int index) {
  FModel->RowInserted(index);
  Changed();
}

void TListView::RowRemoved(int index) {
  FModel->RowRemoved(index);
  selectionModel()->clearSelection();  // no neighbour inherits the selection, as in a native list
  Changed();
}

void TListView::RowChanged(int index) {
  FModel->RowChanged(index);
  Changed();
}

void TListView::RowsChanged() {
  const int before = FModel->ShownRows;
  FModel->AllChanged();
  if (before > 0 || FModel->ShownRows > 0) Changed();  // an empty list that stays empty changed nothing
}

int TListView::Selected() const {
  const QModelIndexList rows = selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.first().row();
}

void TListView::SetSelected(int index) {
  if (index < 0) {
    selectionModel()->clearSelection();
    return;
  }
  const QModelIndex i = FModel->index(index, 0);
  selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TListView::Changed() {
  if (OnChange) Guarded([this] { OnChange(); });
}

void TListView::mouseDoubleClickEvent(QMouseEvent* event) {
  QTreeView::mouseDoubleClickEvent(event);
  if (OnDblClick) Guarded([this] { OnDblClick(); });
}

// A key that moves the current row selects the row it lands on, also where
// there is nowhere to move (a single row, the first row and Up): the focus
// makes the first row current without selecting it, and the commands on the
// selected task must be reachable without a mouse, as in a native list.
void TListView::keyPressEvent(QKeyEvent* event) {
  QTreeView::keyPressEvent(event);
  switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
      if (event->modifiers() == Qt::NoModifier && currentIndex().isValid() && Selected() < 0)
        SetSelected(currentIndex().row());
      break;
    default: break;
  }
}
