/*
 * Checks LookupListModel's prefix search and sorting against plain expectations. The first test
 * fills 600 rows of random short texts from a fixed seed. After each change of order it compares
 * FindPrefix with a linear scan, FirstByScan, so the search has to follow the order the model
 * shows. The second test uses four names to check three things: sorting ignores case, equal keys
 * keep insertion order, and check marks move with their rows.
 */
#include "lookup/LookupListModel.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

namespace vandria::lookup {
namespace {

// The first screen row whose text starts with the prefix, found the slow way.
int FirstByScan(const LookupListModel& model, int column, const QString& prefix) {
    // Case-insensitive startsWith over the rows in model order, returning -1 when no row matches,
    // the same value FindPrefix has to give.
    for (int row = 0; row < model.rowCount(); ++row) {
        if (model.Text(row, column).startsWith(prefix, Qt::CaseInsensitive))
            return row;
    }
    return -1;
}

TEST(LookupListModel, PrefixSearchFindsTheFirstShownMatchInEveryOrder) {
    // Seed 7 makes the cells the same on every run, so a failure can be repeated.
    QRandomGenerator random(7);
    // The alphabet includes a blank and ñ in both cases. Lengths run from 0 to 4, so some cells
    // are empty.
    const QString letters = QStringLiteral("abcAB ñÑ");
    const int rows = 600;
    std::vector<QString> cells;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < 2; ++column) {
            QString text;
            const int length = random.bounded(0, 5);
            for (int i = 0; i < length; ++i)
                text += letters.at(random.bounded(letters.size()));
            cells.push_back(text);
        }
    }
    LookupListModel model;
    model.SetColumns({QStringLiteral("UNO"), QStringLiteral("DOS")});
    // Cells are laid out row by row, two per row, so 1,200 texts make 600 rows.
    model.AppendRows(cells, rows);

    // The empty prefix matches the first shown row, and zzz matches nothing, so both ends of
    // FindPrefix are covered.
    const QStringList prefixes = {
        QString(),           QStringLiteral("a"),  QStringLiteral("AB"), QStringLiteral("b a"),
        QStringLiteral("ñ"), QStringLiteral("cc"), QStringLiteral("zzz")};
    auto checkAll = [&](const char* order) {
        for (int column = 0; column < 2; ++column) {
            for (const QString& prefix : prefixes) {
                EXPECT_EQ(model.FindPrefix(column, prefix), FirstByScan(model, column, prefix))
                    << order << " column " << column << " prefix '" << prefix.toStdString() << "'";
            }
        }
    };
    checkAll("statement order");
    model.SortByColumn(0, Qt::AscendingOrder);
    checkAll("by first ascending");
    model.SortByColumn(1, Qt::DescendingOrder);
    checkAll("by second descending");
    model.Unsort();
    checkAll("statement order again");
    // A column beyond the two defined gives -1 and no row.
    EXPECT_EQ(model.FindPrefix(5, QStringLiteral("a")), -1);
}

TEST(LookupListModel, SortIgnoresCaseKeepsTiesInStatementOrderAndFollowsChecks) {
    LookupListModel model;
    model.SetColumns({QStringLiteral("NOMBRE"), QStringLiteral("ID")});
    model.AppendRows(
        {QStringLiteral("beta"), QStringLiteral("1"), QStringLiteral("Alfa"), QStringLiteral("2"),
         QStringLiteral("BETA"), QStringLiteral("3"), QStringLiteral("Ábaco"), QStringLiteral("4")},
        4);
    // Row 0, beta, is checked before any sort, so the check can be followed through both sorts.
    model.SetChecked(0, true);  // beta

    model.SortByColumn(0, Qt::AscendingOrder);
    auto ids = [&] {
        QStringList texts;
        for (int row = 0; row < model.rowCount(); ++row)
            texts.append(model.Text(row, 1));
        return texts.join(',');
    };
    // Ascending puts Ábaco (4) with the A names, before Alfa (2). beta (1) and BETA (3) are equal
    // without case and stay in statement order, which puts the checked beta at row 2.
    EXPECT_EQ(ids(), QStringLiteral("4,2,1,3"));
    EXPECT_TRUE(model.Checked(2));

    model.SortByColumn(0, Qt::DescendingOrder);
    // Descending puts the B names first, and the tie still keeps beta before BETA, so the checked
    // beta is row 0.
    EXPECT_EQ(ids(), QStringLiteral("1,3,2,4"));
    EXPECT_TRUE(model.Checked(0));
}

}  // namespace
}  // namespace vandria::lookup
