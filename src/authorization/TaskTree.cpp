/*
 * A QTreeWidget that keeps its own indexes of the nodes it creates. nodes_ records add order,
 * byKey_ finds a key exactly, and byFoldedKey_ finds the first node for a trimmed, upper-cased
 * key; Register keeps all three in step, and revision_ counts every add and clear. Each node's
 * check state is held twice: the real check role and kShownCheckRole. Program changes write both
 * with the model's signals blocked. OnItemChanged treats any later difference between the two as
 * the operator's click and emits NodeChecked. Nodes are TaskNode items that cache their key and
 * checks; the static accessors fall back to item data for other items.
 */
#include "authorization/TaskTree.h"

#include "authorization/ImageList.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QHeaderView>
#include <QSignalBlocker>

namespace vandria::authorization {

namespace {

// kShownCheckRole remembers the state the program last knew, so that a change
// of icon or text is not taken for the operator's check.
enum Role : int { kKeyRole = Qt::UserRole + 1, kTagRole, kImageRole, kShownCheckRole, kInheritedRole };

// How a task the loaded user takes from its group stands out.
const QColor kInheritedColour(0x1f, 0x6f, 0xb2);

// The item type that marks a TaskNode, so AsTaskNode casts only items made by MakeNode.
constexpr int kTaskNodeType = QTreeWidgetItem::UserType + 1;

// A node of the task tree. Its key and check states are kept beside the
// item's data as well: a save reads them for every node of a 20,000-node
// tree, and the item's own data is a list searched role by role.
class TaskNode final : public QTreeWidgetItem {
public:
    // The key is kept both in the cached field and in the item data, so Key gives the same answer
    // through either route.
    explicit TaskNode(const QString& key) : QTreeWidgetItem(kTaskNodeType), key_(key) {
        QTreeWidgetItem::setData(0, kKeyRole, key);
    }

    // The copies change first: storing the value tells the tree at once, and
    // whoever reacts reads them.
    void setData(int column, int role, const QVariant& value) override {
        // Only column 0 is mirrored in the cached fields; other columns pass straight through to
        // the item.
        if (column == 0) {
            // Only Qt::Checked counts as checked; a partial state caches as false.
            if (role == Qt::CheckStateRole)
                checked_ = static_cast<Qt::CheckState>(value.toInt()) == Qt::Checked;
            else if (role == kShownCheckRole)
                shown_ = value.toBool();
            else if (role == kKeyRole)
                key_ = value.toString();
        }
        QTreeWidgetItem::setData(column, role, value);
    }

    const QString& key() const { return key_; }
    bool checked() const { return checked_; }
    bool shown() const { return shown_; }

private:
    QString key_;
    bool checked_ = false;
    bool shown_ = false;
};

// Returns nullptr for other item types, and callers then read the role data instead.
const TaskNode* AsTaskNode(const QTreeWidgetItem* node) {
    return node->type() == kTaskNodeType ? static_cast<const TaskNode*>(node) : nullptr;
}

bool ShownChecked(const QTreeWidgetItem* node) {
    if (const TaskNode* task = AsTaskNode(node))
        return task->shown();
    return node->data(0, kShownCheckRole).toBool();
}

}  // namespace

// Edit triggers are off so texts cannot change. Uniform row heights let the view skip measuring
// each row of a large tree. itemChanged is routed to OnItemChanged to catch operator checks.
TaskTree::TaskTree(QWidget* parent) : QTreeWidget(parent) {
    setColumnCount(1);
    setHeaderHidden(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformRowHeights(true);
    setAnimated(false);
    header()->setStretchLastSection(true);
    connect(this, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* node, int column) { OnItemChanged(node, column); });
}

TaskTree::~TaskTree() = default;

ImageList* TaskTree::GetImageList() const {
    return images_;
}

// The node is built before it is in any tree, so setting its check state raises no itemChanged.
// The shown copy starts false to match Unchecked, so the first change report does not look like an
// operator check.
QTreeWidgetItem* TaskTree::MakeNode(const QString& key, const QString& text, int image) {
    auto* node = new TaskNode(key);
    node->setText(0, text);
    node->setData(0, kImageRole, image);
    node->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    node->setCheckState(0, Qt::Unchecked);
    node->setData(0, kShownCheckRole, false);
    return node;
}

QTreeWidgetItem* TaskTree::AddTopLevel(const QString& key, const QString& text, int image,
                                       AddResult* result) {
    // The duplicate check runs before anything is allocated, so a rejected key creates no item.
    if (byKey_.contains(key)) {
        if (result)
            *result = AddResult::DuplicateKey;
        return nullptr;
    }
    QTreeWidgetItem* node = MakeNode(key, text, image);
    // During a build the node waits outside the tree, but Register still indexes it, so AddChild
    // and Node already find it before EndBuild.
    if (building_)
        pendingTopLevel_.append(node);
    else
        addTopLevelItem(node);
    Register(key, node);
    if (result)
        *result = AddResult::Added;
    return node;
}

QTreeWidgetItem* TaskTree::AddChild(const QString& parentKey, const QString& key, const QString& text,
                                    int image, AddResult* result) {
    // The parent lookup comes first: a key with both a missing parent and a duplicate reports
    // ParentNotFound.
    QTreeWidgetItem* parent = byKey_.value(parentKey, nullptr);
    if (!parent) {
        if (result)
            *result = AddResult::ParentNotFound;
        return nullptr;
    }
    if (byKey_.contains(key)) {
        if (result)
            *result = AddResult::DuplicateKey;
        return nullptr;
    }
    QTreeWidgetItem* node = MakeNode(key, text, image);
    // A child of a held-back top-level node joins the tree together with that node at EndBuild.
    parent->addChild(node);
    Register(key, node);
    if (result)
        *result = AddResult::Added;
    return node;
}

void TaskTree::BeginBuild() {
    building_ = true;
}

// The held-back nodes are appended after any existing top-level items in one insertion, keeping
// their add order.
void TaskTree::EndBuild() {
    building_ = false;
    if (pendingTopLevel_.isEmpty())
        return;
    addTopLevelItems(pendingTopLevel_);
    pendingTopLevel_.clear();
}

void TaskTree::Register(const QString& key, QTreeWidgetItem* node) {
    // Any change to the count tells per-node caches, such as the search index, to rebuild.
    ++revision_;
    nodes_.push_back(node);
    byKey_.insert(key, node);
    const QString folded = FoldedKey(key);
    // The first node wins: keys "ab" and " AB" both fold to "AB", and FindNode returns whichever
    // was added earlier.
    if (!byFoldedKey_.contains(folded))
        byFoldedKey_.insert(folded, node);
    // The node's image is shown from whatever image list is attached at that moment.
    ShowImage(node);
}

QTreeWidgetItem* TaskTree::Node(const QString& key) const {
    return byKey_.value(key, nullptr);
}

QTreeWidgetItem* TaskTree::FindNode(const QString& key) const {
    return byFoldedKey_.value(FoldedKey(key), nullptr);
}

// clear() deletes the items, so every index and the inherited list are emptied to leave no
// pointers to deleted nodes. The revision changes so the search index is rebuilt.
void TaskTree::ClearNodes() {
    ++revision_;
    clear();
    inherited_.clear();
    nodes_.clear();
    byKey_.clear();
    byFoldedKey_.clear();
}

QString TaskTree::Key(const QTreeWidgetItem* node) {
    if (const TaskNode* task = AsTaskNode(node))
        return task->key();
    return node->data(0, kKeyRole).toString();
}

QString TaskTree::Tag(const QTreeWidgetItem* node) {
    return node->data(0, kTagRole).toString();
}

void TaskTree::SetTag(QTreeWidgetItem* node, const QString& tag) {
    node->setData(0, kTagRole, tag);
}

int TaskTree::Image(const QTreeWidgetItem* node) {
    return node->data(0, kImageRole).toInt();
}

// Reads the cached flag on a TaskNode; other items are read through their check role.
bool TaskTree::Checked(const QTreeWidgetItem* node) {
    if (const TaskNode* task = AsTaskNode(node))
        return task->checked();
    return node->checkState(0) == Qt::Checked;
}

// For a node in a TaskTree, signals are blocked so NodeChecked stays silent, and a repaint is
// queued in their place. For any other node, both states are written directly.
void TaskTree::SetChecked(QTreeWidgetItem* node, bool checked) {
    if (auto* tree = qobject_cast<TaskTree*>(node->treeWidget())) {
        tree->SetCheckedQuietly(node, checked);
        tree->viewport()->update();
        return;
    }
    node->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    node->setData(0, kShownCheckRole, checked);
}

void TaskTree::SetCheckedQuietly(QTreeWidgetItem* node, bool checked) {
    // Blocking the model's signals silences itemChanged and the per-node view update. Each write
    // is skipped when the value already matches, so unchanged nodes cost no data change.
    const QSignalBlocker hold(model());
    if (Checked(node) != checked)
        node->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    if (ShownChecked(node) != checked)
        node->setData(0, kShownCheckRole, checked);
}

void TaskTree::UncheckAll() {
    SetAllChecked(false);
}

// One quiet pass over every node, then a single repaint instead of one per node.
void TaskTree::SetAllChecked(bool checked) {
    for (QTreeWidgetItem* node : nodes_)
        SetCheckedQuietly(node, checked);
    viewport()->update();
}

// Text, icon and tooltip changes also raise itemChanged; those leave the check equal to the shown
// copy and end here. A difference means the check changed outside SetChecked. The shown copy is
// then updated under a blocker so this slot is not re-entered, and NodeChecked is emitted only
// after the blocker is released.
void TaskTree::OnItemChanged(QTreeWidgetItem* node, int column) {
    if (column != 0)
        return;
    const bool checked = Checked(node);
    if (ShownChecked(node) == checked)
        return;
    {
        const QSignalBlocker hold(model());
        node->setData(0, kShownCheckRole, checked);
    }
    emit NodeChecked(node);
}

// Reserving for every node gives an upper bound, so the list never reallocates.
QStringList TaskTree::CheckedKeys() const {
    QStringList keys;
    keys.reserve(static_cast<qsizetype>(nodes_.size()));
    for (const QTreeWidgetItem* node : nodes_)
        if (Checked(node))
            keys << Key(node);
    return keys;
}

// Every existing node is refreshed at once, so attaching or detaching a list updates or removes
// all pictures.
void TaskTree::SetImageList(ImageList* images) {
    images_ = images;
    for (QTreeWidgetItem* node : nodes_)
        ShowImage(node);
}

// Image numbers count from 1: with 27 pictures, numbers 1 to 27 show a picture, while 0 or 28
// clear it. An icon is cleared only when one is set, which avoids a needless data change.
void TaskTree::ShowImage(QTreeWidgetItem* node) const {
    const int image = Image(node);
    if (images_ && image >= 1 && image <= images_->Count())
        node->setIcon(0, images_->Picture(image));
    else if (!node->icon(0).isNull())
        node->setIcon(0, QIcon());
}

// A node enters inherited_ only on its first mark, so marking it again adds no duplicate. A later
// group replaces the earlier one in the role and the tooltip.
void TaskTree::MarkInherited(const QStringList& keys, const QString& group) {
    const QString tip = QStringLiteral("Heredada del grupo ") + group;
    {
        const QSignalBlocker hold(model());
        for (const QString& key : keys) {
            QTreeWidgetItem* node = FindNode(key);
            if (!node)
                continue;
            if (node->data(0, kInheritedRole).toString().isEmpty())
                inherited_.push_back(node);
            node->setData(0, kInheritedRole, group);
            node->setData(0, Qt::ForegroundRole, QBrush(kInheritedColour));
            node->setData(0, Qt::ToolTipRole, tip);
            QFont font = node->font(0);
            font.setItalic(true);
            node->setFont(0, font);
        }
    }
    viewport()->update();
}

// Resetting each role to an empty QVariant drops the override, so colour, tooltip and font return
// to the view's defaults rather than being reset to set values.
void TaskTree::ClearInherited() {
    if (inherited_.empty())
        return;
    {
        const QSignalBlocker hold(model());
        for (QTreeWidgetItem* node : inherited_) {
            node->setData(0, kInheritedRole, QVariant());
            node->setData(0, Qt::ForegroundRole, QVariant());
            node->setData(0, Qt::ToolTipRole, QVariant());
            node->setData(0, Qt::FontRole, QVariant());
        }
    }
    inherited_.clear();
    viewport()->update();
}

QString TaskTree::InheritedFrom(const QTreeWidgetItem* node) {
    return node->data(0, kInheritedRole).toString();
}

// Trims and upper-cases the key: " ab1 " becomes "AB1".
QString TaskTree::FoldedKey(const QString& key) {
    return key.trimmed().toUpper();
}

}  // namespace vandria::authorization
