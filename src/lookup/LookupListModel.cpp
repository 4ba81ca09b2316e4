/*
 * Keeps the lookup list's cells in one flat row-major store by source row and maps them to screen
 * rows through order_ (screen row to source row, as Reorder fills it) and position_ (source row to
 * screen row), so sorting never moves the cells. Check marks and quantities are stored by source
 * row, so they stay with their row across sorts. FindPrefix answers "first shown row starting with
 * this text" from a per-column index built on first use: folded keys sorted once per data set,
 * plus a minimum tree over screen positions that Reorder drops and the next search rebuilds.
 * AppendRows, Clear and SetColumns reset the model and forget every index.
 */
#include "lookup/LookupListModel.h"

#include <QCollator>
#include <QCollatorSortKey>

#include <algorithm>
#include <limits>
#include <numeric>

namespace vandria::lookup {

// The rows ordered by their folded text in one column, and a minimum tree over
// the screen positions of the rows in that order: the rows whose text starts
// with a prefix are one run of `sorted`, and the tree tells which of them is
// shown first.
struct LookupListModel::ColumnIndex {
    std::vector<int> sorted;  // source rows by (folded text, source row)
    std::vector<int> tree;    // 2n nodes; leaf n + i holds the screen row of sorted[i]

    // Leaves hold screen rows in sorted order; each inner node i is the smaller of nodes 2i and
    // 2i+1, and node 0 is unused. The n > 1 test also stops the size_t loop from starting at n - 1
    // when n is 0, and with n 1 there is no inner node.
    void BuildTree(const std::vector<int>& position) {
        const size_t n = sorted.size();
        tree.assign(2 * n, 0);
        for (size_t i = 0; i < n; ++i)
            tree[n + i] = position[static_cast<size_t>(sorted[i])];
        for (size_t i = n - 1; i >= 1 && n > 1; --i)
            tree[i] = std::min(tree[2 * i], tree[2 * i + 1]);
    }

    // The smallest screen row among sorted[first, last).
    int FirstShown(size_t first, size_t last) const {
        // Bottom-up walk of a half-open range: with n 4, first 1 and last 3 become 5 and 7; 5 is
        // odd so tree[5] is taken and first becomes 6; 7 is odd so last becomes 6 and tree[6] is
        // taken; both halve to 3 and the loop ends. An empty range returns INT_MAX, which
        // FindPrefix never lets through.
        const size_t n = sorted.size();
        int best = std::numeric_limits<int>::max();
        for (first += n, last += n; first < last; first /= 2, last /= 2) {
            if (first & 1)
                best = std::min(best, tree[first++]);
            if (last & 1)
                best = std::min(best, tree[--last]);
        }
        return best;
    }
};

LookupListModel::LookupListModel(QObject* parent) : QAbstractTableModel(parent) {}

LookupListModel::~LookupListModel() = default;

void LookupListModel::SetColumns(const QStringList& headings) {
    // Clear runs its own reset with the old headings; the second reset then swaps the headings and
    // resizes the caches to the new column count.
    Clear();
    beginResetModel();
    headings_ = headings;
    ForgetIndexes();
    endResetModel();
}

void LookupListModel::AppendRows(std::vector<QString> cells, int rowCount) {
    // Cells must fill whole rows of the current column count; anything else, or a row count of
    // zero or less, is dropped without a change.
    if (rowCount <= 0 ||
        cells.size() != static_cast<size_t>(rowCount) * static_cast<size_t>(headings_.size())) {
        return;
    }
    beginResetModel();
    if (cells_.empty()) {
        cells_ = std::move(cells);
    } else {
        cells_.insert(cells_.end(), std::make_move_iterator(cells.begin()),
                      std::make_move_iterator(cells.end()));
    }
    rows_ += rowCount;
    // Every append puts the list back in source order, so an earlier sort is undone; checks and
    // quantities already set keep their source rows, and new rows start unchecked with no
    // quantity.
    order_.resize(static_cast<size_t>(rows_));
    std::iota(order_.begin(), order_.end(), 0);
    position_ = order_;
    checked_.resize(static_cast<size_t>(rows_), 0);
    quantities_.resize(static_cast<size_t>(rows_), std::nullopt);
    // Keys and indexes are indexed by source row, so the new rows make them stale.
    ForgetIndexes();
    endResetModel();
}

void LookupListModel::Clear() {
    beginResetModel();
    cells_.clear();
    rows_ = 0;
    order_.clear();
    position_.clear();
    checked_.clear();
    quantities_.clear();
    ForgetIndexes();
    endResetModel();
}

void LookupListModel::SetCheckable(bool checkable) {
    if (checkable_ == checkable)
        return;
    checkable_ = checkable;
    if (rows_ > 0)
        emit dataChanged(index(0, 0), index(rows_ - 1, 0), {Qt::CheckStateRole});
}

const QString& LookupListModel::Cell(int sourceRow, int column) const {
    // No bounds check: callers pass a source row below rows_ and a column below the heading count.
    return cells_[static_cast<size_t>(sourceRow) * static_cast<size_t>(headings_.size()) +
                  static_cast<size_t>(column)];
}

QString LookupListModel::Text(int row, int column) const {
    if (row < 0 || row >= rows_ || column < 0 || column >= headings_.size())
        return {};
    return Cell(SourceRow(row), column);
}

bool LookupListModel::Checked(int row) const {
    return row >= 0 && row < rows_ && checked_[static_cast<size_t>(SourceRow(row))] != 0;
}

void LookupListModel::SetChecked(int row, bool checked) {
    if (row < 0 || row >= rows_)
        return;
    checked_[static_cast<size_t>(SourceRow(row))] = checked ? 1 : 0;
    emit dataChanged(index(row, 0), index(row, 0), {Qt::CheckStateRole});
}

std::optional<double> LookupListModel::Quantity(int row) const {
    if (row < 0 || row >= rows_)
        return std::nullopt;
    return quantities_[static_cast<size_t>(SourceRow(row))];
}

void LookupListModel::SetQuantity(int row, std::optional<double> quantity) {
    if (row < 0 || row >= rows_)
        return;
    quantities_[static_cast<size_t>(SourceRow(row))] = quantity;
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

// Folded texts by source row, built on the first call for a column and kept until ForgetIndexes;
// keys_ must already have one slot per column.
const std::vector<QString>& LookupListModel::Keys(int column) const {
    auto& keys = keys_[static_cast<size_t>(column)];
    if (keys.empty() && rows_ > 0) {
        keys.reserve(static_cast<size_t>(rows_));
        for (int row = 0; row < rows_; ++row)
            keys.push_back(Cell(row, column).toCaseFolded());
    }
    return keys;
}

const LookupListModel::ColumnIndex& LookupListModel::IndexOf(int column) const {
    auto& slot = indexes_[static_cast<size_t>(column)];
    if (!slot) {
        slot = std::make_unique<ColumnIndex>();
        const std::vector<QString>& keys = Keys(column);
        slot->sorted.resize(static_cast<size_t>(rows_));
        std::iota(slot->sorted.begin(), slot->sorted.end(), 0);
        std::sort(slot->sorted.begin(), slot->sorted.end(), [&keys](int a, int b) {
            const int cmp = QStringView(keys[static_cast<size_t>(a)]).compare(keys[static_cast<size_t>(b)]);
            return cmp < 0 || (cmp == 0 && a < b);
        });
    }
    // The sorted order depends only on the texts, so it survives Reorder; the tree depends on
    // screen positions, so it is rebuilt here whenever Reorder has cleared it.
    if (slot->tree.empty() && rows_ > 0)
        slot->BuildTree(position_);
    return *slot;
}

void LookupListModel::ForgetIndexes() const {
    // Gives every column an empty slot; Keys and IndexOf index these vectors without checking the
    // column.
    keys_.assign(static_cast<size_t>(headings_.size()), {});
    indexes_.clear();
    indexes_.resize(static_cast<size_t>(headings_.size()));
}

int LookupListModel::FindPrefix(int column, const QString& prefix) const {
    if (column < 0 || column >= headings_.size() || rows_ == 0)
        return -1;
    const ColumnIndex& index = IndexOf(column);
    const std::vector<QString>& keys = Keys(column);
    // Keys and prefix are compared by UTF-16 code units after case folding, the same comparison
    // the index was sorted with, so the partition points hold.
    const QString folded = prefix.toCaseFolded();
    auto keyOf = [&keys](int row) -> const QString& { return keys[static_cast<size_t>(row)]; };

    // Texts that start with the prefix sort right after the texts below it.
    const auto first = std::partition_point(index.sorted.begin(), index.sorted.end(), [&](int row) {
        return QStringView(keyOf(row)).compare(folded) < 0;
    });
    const auto last = std::partition_point(first, index.sorted.end(),
                                           [&](int row) { return keyOf(row).startsWith(folded); });
    if (first == last)
        return -1;
    // The run is in text order, so the tree gives the match that is highest on screen rather than
    // the first in sort order.
    return index.FirstShown(static_cast<size_t>(first - index.sorted.begin()),
                            static_cast<size_t>(last - index.sorted.begin()));
}

void LookupListModel::SortByColumn(int column, Qt::SortOrder order) {
    if (column < 0 || column >= headings_.size())
        return;
    // As a person reads the list: letter case and accents second to the letters.
    QCollator collator(QLocale(QLocale::Spanish, QLocale::Spain));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<QCollatorSortKey> keys;
    keys.reserve(static_cast<size_t>(rows_));
    for (int row = 0; row < rows_; ++row)
        keys.push_back(collator.sortKey(Cell(row, column)));

    std::vector<int> sorted(static_cast<size_t>(rows_));
    std::iota(sorted.begin(), sorted.end(), 0);
    const bool descending = order == Qt::DescendingOrder;
    // Ties fall back to ascending source row in both directions, so equal texts keep their loaded
    // order even when descending.
    std::sort(sorted.begin(), sorted.end(), [&keys, descending](int a, int b) {
        int cmp = keys[static_cast<size_t>(a)].compare(keys[static_cast<size_t>(b)]);
        if (descending)
            cmp = -cmp;
        return cmp < 0 || (cmp == 0 && a < b);
    });
    Reorder(std::move(sorted));
}

void LookupListModel::Unsort() {
    std::vector<int> natural(static_cast<size_t>(rows_));
    std::iota(natural.begin(), natural.end(), 0);
    Reorder(std::move(natural));
}

void LookupListModel::Reorder(std::vector<int> order) {
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Persistent indexes (selection, current row) are noted by source row before the order
    // changes, then moved to that row's new screen position in the same column.
    const QModelIndexList before = persistentIndexList();
    std::vector<int> beforeSource;
    beforeSource.reserve(static_cast<size_t>(before.size()));
    for (const QModelIndex& index : before)
        beforeSource.push_back(SourceRow(index.row()));

    order_ = std::move(order);
    for (int row = 0; row < rows_; ++row)
        position_[static_cast<size_t>(order_[static_cast<size_t>(row)])] = row;
    // New screen positions make every minimum tree wrong; the sorted key order stays valid.
    for (auto& index : indexes_) {
        if (index)
            index->tree.clear();
    }

    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i) {
        after.append(this->index(position_[static_cast<size_t>(beforeSource[static_cast<size_t>(i)])],
                                 before[i].column()));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int LookupListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int LookupListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(headings_.size());
}

QVariant LookupListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_ || index.column() >= headings_.size())
        return {};
    switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
            // Display and tooltip both show the full cell text, so a cut-off cell can be read by
            // hovering.
            return Cell(SourceRow(index.row()), index.column());
        case Qt::CheckStateRole:
            if (checkable_ && index.column() == 0)
                return Checked(index.row()) ? Qt::Checked : Qt::Unchecked;
            return {};
        default:
            return {};
    }
}

bool LookupListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::CheckStateRole || !checkable_ || !index.isValid() || index.column() != 0)
        return false;
    // Only Qt::Checked counts as checked; any other state value unchecks the row.
    SetChecked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

QVariant LookupListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < headings_.size()) {
        return headings_.at(section);
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags LookupListModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    // No item is editable; only column 0 gets a check box, and only while checkable_.
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (checkable_ && index.column() == 0)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

void LookupListModel::sort(int column, Qt::SortOrder order) {
    // The view's header sorting goes through SortByColumn, so persistent indexes and the search
    // trees are kept in step.
    SortByColumn(column, order);
}

}  // namespace vandria::lookup
