#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QTreeWidget>

#include <vector>

namespace vandria::authorization {

class ImageList;

// The check-box tree of menu tasks. Every node carries a unique key (the task's
// code), a tag (the task's program) and an image number into the tree's image
// list; nodes are kept in the order they were added, which is the order the
// authorization routines walk them in. Node texts cannot be edited.
class TaskTree final : public QTreeWidget {
    Q_OBJECT
public:
    // Why a node could not be added.
    enum class AddResult { Added, ParentNotFound, DuplicateKey };

    explicit TaskTree(QWidget* parent = nullptr);
    ~TaskTree() override;

    // Adds an unchecked top-level node. Keys are unique as written; a key that is
    // already in the tree adds nothing (DuplicateKey).
    QTreeWidgetItem* AddTopLevel(const QString& key, const QString& text, int image,
                                 AddResult* result = nullptr);
    // Adds an unchecked node as the last child of the node whose key is
    // `parentKey`; nothing when no node has that key (ParentNotFound).
    QTreeWidgetItem* AddChild(const QString& parentKey, const QString& key, const QString& text, int image,
                              AddResult* result = nullptr);

    // While a build is open, new top-level nodes (with everything added under
    // them) are held back and join the tree in one go when it ends: the view
    // then learns of thousands of nodes at once instead of one by one.
    void BeginBuild();
    void EndBuild();

    // The node of a key exactly as written; nullptr when none.
    QTreeWidgetItem* Node(const QString& key) const;
    // The first node, in the order added, whose key equals `key` when both are
    // trimmed and letter case is ignored; nullptr when none.
    QTreeWidgetItem* FindNode(const QString& key) const;

    // Every node in the order added.
    const std::vector<QTreeWidgetItem*>& Nodes() const { return nodes_; }
    int NodeCount() const { return static_cast<int>(nodes_.size()); }
    // Removes every node.
    void ClearNodes();

    static QString Key(const QTreeWidgetItem* node);
    static QString Tag(const QTreeWidgetItem* node);
    static void SetTag(QTreeWidgetItem* node, const QString& tag);
    static int Image(const QTreeWidgetItem* node);
    static bool Checked(const QTreeWidgetItem* node);
    // Sets a node's check state from the program: NodeChecked is not raised, and
    // the tree is repainted once when control returns to the event loop.
    static void SetChecked(QTreeWidgetItem* node, bool checked);

    // Unchecks every node.
    void UncheckAll();
    // Checks or unchecks every node, in node order, with one repaint.
    void SetAllChecked(bool checked);
    // The keys of the checked nodes, in node order.
    QStringList CheckedKeys() const;

    // The image list the node pictures come from; nullptr detaches it and the
    // nodes show no pictures (their image numbers are kept).
    void SetImageList(ImageList* images);
    ImageList* GetImageList() const;

    // Marks the nodes of `keys` (found as FindNode finds them) as tasks the
    // loaded user takes from `group`: another colour and the tooltip "Heredada
    // del grupo <group>". Keys with no node are ignored. The check states do
    // not change.
    void MarkInherited(const QStringList& keys, const QString& group);
    // Takes every such mark away.
    void ClearInherited();
    // The group a node is marked as inherited from; empty when it is not marked.
    static QString InheritedFrom(const QTreeWidgetItem* node);

    // Changes whenever nodes are added or removed: whoever keeps something per
    // node knows when to build it again.
    quint64 Revision() const { return revision_; }

signals:
    // The operator checked or unchecked a node (changes made by the program
    // through SetChecked, UncheckAll or SetAllChecked do not raise it).
    void NodeChecked(QTreeWidgetItem* node);

private:
    // The model's signals are held while the program changes check states: one
    // signal per node costs far more than repainting the tree once.
    void SetCheckedQuietly(QTreeWidgetItem* node, bool checked);
    void OnItemChanged(QTreeWidgetItem* node, int column);
    QTreeWidgetItem* MakeNode(const QString& key, const QString& text, int image);
    // Indexes a new node by its key (and its case-folded key) and shows its image.
    void Register(const QString& key, QTreeWidgetItem* node);
    void ShowImage(QTreeWidgetItem* node) const;
    static QString FoldedKey(const QString& key);

    bool building_ = false;
    QList<QTreeWidgetItem*> pendingTopLevel_;
    std::vector<QTreeWidgetItem*> nodes_;
    QHash<QString, QTreeWidgetItem*> byKey_;
    QHash<QString, QTreeWidgetItem*> byFoldedKey_;
    QPointer<ImageList> images_;
    std::vector<QTreeWidgetItem*> inherited_;
    quint64 revision_ = 0;
};

}  // namespace vandria::authorization
