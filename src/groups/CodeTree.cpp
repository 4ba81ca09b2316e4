/*
 * Shows a checkable tree of codes whose check states live in CodeItem members rather than in the
 * item model. This lets the program set thousands of checks and repaint once. A tree is built by
 * BeginTree, which clears everything and holds the root aside, then AddNode under parents already
 * added, then Finish, which puts the root into the view. nodes_ numbers the nodes in insertion
 * order, byKey_ rejects duplicate keys, and sorted_ is an upper-cased key index rebuilt only when
 * needed, for checking whole branches by prefix. Only the operator's clicks raise NodeChecked.
 */
#include "groups/CodeTree.h"

#include <QHeaderView>
#include <QSignalBlocker>

#include <algorithm>

namespace vandria::groups {

namespace {

// The key and the node's position in nodes_ sit in roles above Qt::UserRole, clear of Qt's own
// roles.
enum Role : int { kKeyRole = Qt::UserRole + 1, kIndexRole };

// A node keeps its check in a plain member: the program sets tens of thousands
// of them at once without a word to the model, and the view repaints once. The
// operator's click comes through setData and is announced as a change.
class CodeItem final : public QTreeWidgetItem {
public:
    bool checked = false;
    bool shown = false;  // the state the program last knew: only the operator's clicks differ from it

    QVariant data(int column, int role) const override {
        if (column == 0 && role == Qt::CheckStateRole)
            return checked ? Qt::Checked : Qt::Unchecked;
        return QTreeWidgetItem::data(column, role);
    }
    void setData(int column, int role, const QVariant& value) override {
        if (column == 0 && role == Qt::CheckStateRole) {
            const bool nuevo = static_cast<Qt::CheckState>(value.toInt()) == Qt::Checked;
            // A click stores the new state and raises itemChanged. OnItemChanged then finds
            // checked differing from shown.
            if (nuevo != checked) {
                checked = nuevo;
                emitDataChanged();
            }
            return;
        }
        QTreeWidgetItem::setData(column, role, value);
    }
    // Setting both fields means any later itemChanged for this node finds no difference and stays
    // silent.
    void SetQuietly(bool value) {
        checked = value;
        shown = value;
    }
};

// The cast holds only because every node this tree creates is a CodeItem.
CodeItem* Item(QTreeWidgetItem* node) {
    return static_cast<CodeItem*>(node);
}

// For example, "4300 - Sales" gives "4300". A text with no dash is trimmed and returned whole.
QString TextBeforeDash(const QString& text) {
    const qsizetype dash = text.indexOf(QLatin1Char('-'));
    return (dash < 0 ? text : text.left(dash)).trimmed();
}

}  // namespace

CodeTree::CodeTree(QWidget* parent) : QTreeWidget(parent) {
    setColumnCount(1);
    setHeaderHidden(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformRowHeights(true);
    setAnimated(false);
    setRootIsDecorated(true);
    header()->setStretchLastSection(true);
    connect(this, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* node, int column) { OnItemChanged(node, column); });
}

CodeTree::~CodeTree() {
    // Between BeginTree and Finish the root has no parent and no tree owns it, so it is deleted
    // here.
    delete pendingRoot_;
}

void CodeTree::ClearNodes() {
    clear();
    delete pendingRoot_;
    pendingRoot_ = nullptr;
    nodes_.clear();
    byKey_.clear();
    sorted_.clear();
    sortedValid_ = false;
}

QTreeWidgetItem* CodeTree::BeginTree(const QString& rootText) {
    ClearNodes();
    pendingRoot_ = new CodeItem;
    pendingRoot_->setText(0, rootText);
    // The root always takes key "A" and index 0, so AddNode refuses "A" for any other node.
    pendingRoot_->setData(0, kKeyRole, QStringLiteral("A"));
    pendingRoot_->setData(0, kIndexRole, 0);
    pendingRoot_->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    nodes_.push_back(pendingRoot_);
    byKey_.insert(QStringLiteral("A"), pendingRoot_);
    return pendingRoot_;
}

QTreeWidgetItem* CodeTree::AddNode(QTreeWidgetItem* parent, const QString& key, const QString& text,
                                   AddResult* result) {
    // A duplicate creates nothing and returns nullptr, so a caller must check the result before
    // using it as a parent.
    if (byKey_.contains(key)) {
        if (result)
            *result = AddResult::DuplicateKey;
        return nullptr;
    }
    auto* node = new CodeItem;
    node->setText(0, text);
    node->setData(0, kKeyRole, key);
    // The stored index equals the node's position in nodes_, which lets IndexOf check it in
    // constant time.
    node->setData(0, kIndexRole, static_cast<int>(nodes_.size()));
    node->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    {
        // A node added to a tree already shown must not count as the operator's check.
        const QSignalBlocker hold(model());
        parent->addChild(node);
    }
    nodes_.push_back(node);
    byKey_.insert(key, node);
    // A new key invalidates the prefix index; SortIndex rebuilds it on the next prefix call.
    sortedValid_ = false;
    if (result)
        *result = AddResult::Added;
    return node;
}

void CodeTree::Finish() {
    if (!pendingRoot_)
        return;
    QTreeWidgetItem* root = pendingRoot_;
    pendingRoot_ = nullptr;
    {
        const QSignalBlocker hold(model());
        addTopLevelItem(root);
    }
    // Every node of the walk is expanded as it is reached: the whole tree.
    expandAll();
}

int CodeTree::IndexOf(const QTreeWidgetItem* node) const {
    const int index = node->data(0, kIndexRole).toInt();
    // The stored index is accepted only if nodes_ still holds this very node there. A node from an
    // earlier tree gets -1.
    return index >= 0 && index < NodeCount() && nodes_[static_cast<size_t>(index)] == node ? index : -1;
}

QString CodeTree::Key(const QTreeWidgetItem* node) {
    return node->data(0, kKeyRole).toString();
}

QString CodeTree::Code(const QTreeWidgetItem* node) {
    return TextBeforeDash(node->text(0));
}

QString CodeTree::Description(const QTreeWidgetItem* node) {
    const QString text = node->text(0);
    const qsizetype dash = text.indexOf(QLatin1Char('-'));
    // For example, "4300 - Sales" gives "Sales". A text with no dash gives an empty string.
    return dash < 0 ? QString() : text.mid(dash + 1).trimmed();
}

bool CodeTree::Checked(const QTreeWidgetItem* node) {
    return static_cast<const CodeItem*>(node)->checked;
}

void CodeTree::SetQuietly(QTreeWidgetItem* node, bool checked) {
    Item(node)->SetQuietly(checked);
}

void CodeTree::SetChecked(QTreeWidgetItem* node, bool checked) {
    SetQuietly(node, checked);
    // No signal is raised; a single viewport update repaints the checks.
    viewport()->update();
}

void CodeTree::SetAllChecked(bool checked) {
    for (QTreeWidgetItem* node : nodes_)
        SetQuietly(node, checked);
    viewport()->update();
}

void CodeTree::SortIndex() const {
    if (sortedValid_)
        return;
    sorted_.clear();
    sorted_.reserve(nodes_.size());
    for (QTreeWidgetItem* node : nodes_)
        sorted_.emplace_back(Key(node).toUpper(), node);
    std::sort(sorted_.begin(), sorted_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    sortedValid_ = true;
}

int CodeTree::SetCheckedByPrefix(const QString& prefix, bool checked) {
    SortIndex();
    const QString folded = prefix.toUpper();
    // The keys that start with the prefix lie between the prefix itself and the
    // prefix followed by the highest character, which no key holds.
    const auto below = [](const auto& entry, const QString& value) { return entry.first < value; };
    const auto first = std::lower_bound(sorted_.begin(), sorted_.end(), folded, below);
    const auto last = std::lower_bound(first, sorted_.end(), folded + QChar(0xFFFF), below);
    for (auto it = first; it != last; ++it)
        SetQuietly(it->second, checked);
    viewport()->update();
    return static_cast<int>(last - first);
}

QStringList CodeTree::CheckedCodes() const {
    QStringList codes;
    // Starting at 1 leaves out the root, which BeginTree puts first.
    for (size_t i = 1; i < nodes_.size(); ++i)
        if (Checked(nodes_[i]))
            codes << Code(nodes_[i]);
    return codes;
}

int CodeTree::CheckedCount() const {
    // Unlike CheckedCodes, this count includes the root.
    return static_cast<int>(std::count_if(nodes_.begin(), nodes_.end(), Checked));
}

void CodeTree::OnItemChanged(QTreeWidgetItem* node, int column) {
    if (column != 0)
        return;
    CodeItem* item = Item(node);
    // Quiet changes have already set shown to match, so only a click gets past this test.
    if (item->shown == item->checked)
        return;
    item->shown = item->checked;
    emit NodeChecked(node);
}

}  // namespace vandria::groups
