#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vandria::lookup {

// The rows of a lookup list: the texts of every row, the order they are shown
// in, and per row a check mark and a quantity. Sorting changes only the order;
// the rows keep the order the statement gave them ("source" rows).
//
// Prefix search: for each column searched, a list of the rows sorted by their
// folded text, built on first use and kept until the rows change, so a search
// is a binary search; which matching row comes first on the screen is answered
// by a range-minimum tree over the rows' screen positions.
class LookupListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit LookupListModel(QObject* parent = nullptr);
    ~LookupListModel() override;

    // Replaces headings and rows; the rows are shown in the given order.
    void SetColumns(const QStringList& headings);
    // Adds rows at the end (row-major, columnCount() texts a row); the list is
    // then shown in the statement's order.
    void AppendRows(std::vector<QString> cells, int rowCount);
    void Clear();  // no rows, headings kept

    void SetCheckable(bool checkable);
    bool Checkable() const { return checkable_; }

    QStringList Headings() const { return headings_; }
    // The text of a cell by screen row.
    QString Text(int row, int column) const;

    bool Checked(int row) const;
    void SetChecked(int row, bool checked);
    std::optional<double> Quantity(int row) const;
    void SetQuantity(int row, std::optional<double> quantity);

    // Orders the rows by a column's text (letter case ignored; rows with equal
    // texts stay in the statement's order).
    void SortByColumn(int column, Qt::SortOrder order);
    // The statement's order again.
    void Unsort();

    // The first screen row whose text in `column` starts with `prefix` (letter
    // case ignored); -1 when none does or the column does not exist.
    int FindPrefix(int column, const QString& prefix) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    struct ColumnIndex;

    int SourceRow(int row) const { return order_[static_cast<size_t>(row)]; }
    const QString& Cell(int sourceRow, int column) const;
    const std::vector<QString>& Keys(int column) const;
    const ColumnIndex& IndexOf(int column) const;
    void Reorder(std::vector<int> order);
    void ForgetIndexes() const;

    QStringList headings_;
    std::vector<QString> cells_;
    int rows_ = 0;
    std::vector<int> order_;                         // screen row -> source row
    std::vector<int> position_;                      // source row -> screen row
    std::vector<char> checked_;                      // by source row
    std::vector<std::optional<double>> quantities_;  // by source row
    bool checkable_ = false;

    // Built on demand, per column.
    mutable std::vector<std::vector<QString>> keys_;
    mutable std::vector<std::unique_ptr<ColumnIndex>> indexes_;
};

}  // namespace vandria::lookup
