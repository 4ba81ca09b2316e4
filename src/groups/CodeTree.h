#pragma once

#include <QHash>
#include <QString>
#include <QTreeWidget>

#include <vector>

namespace vandria::groups {

// The check-box tree of a code hierarchy (families, accounts). The root has the
// key "A"; every other node has the key "A" & code and the text code & " - " &
// description. Nodes are kept in the order they were added, which is the order
// the group routines walk them in; node 0 is the root.
//
// Codes nest by prefix (the key of a descendant starts with the key of its
// ancestor), so the tree keeps its keys sorted as well: the nodes under a key
// prefix are one range of that index, found without walking the tree.
class CodeTree final : public QTreeWidget {
    Q_OBJECT
public:
    explicit CodeTree(QWidget* parent = nullptr);
    ~CodeTree() override;

    // Why a node could not be added.
    enum class AddResult { Added, DuplicateKey };

    // Removes every node.
    void ClearNodes();
    // Starts a tree with its root (key "A"). The nodes added until Finish are
    // built apart from the view, which takes them all at once.
    QTreeWidgetItem* BeginTree(const QString& rootText);
    // Adds a node under `parent` (nullptr when the key is already in the tree).
    QTreeWidgetItem* AddNode(QTreeWidgetItem* parent, const QString& key, const QString& text,
                             AddResult* result = nullptr);
    // Shows the nodes built since BeginTree, every one expanded.
    void Finish();

    const std::vector<QTreeWidgetItem*>& Nodes() const { return nodes_; }
    int NodeCount() const { return static_cast<int>(nodes_.size()); }
    QTreeWidgetItem* Root() const { return nodes_.empty() ? nullptr : nodes_.front(); }
    // The node of a key exactly as written; nullptr when none.
    QTreeWidgetItem* Node(const QString& key) const { return byKey_.value(key, nullptr); }
    // The position of a node in the order added; -1 for a node of another tree.
    int IndexOf(const QTreeWidgetItem* node) const;

    static QString Key(const QTreeWidgetItem* node);
    // The code a node stands for as its text gives it back: the text before its
    // first "-", trimmed (so a code that holds a "-" reads back shortened).
    static QString Code(const QTreeWidgetItem* node);
    // The text after the first "-", trimmed.
    static QString Description(const QTreeWidgetItem* node);
    static bool Checked(const QTreeWidgetItem* node);

    // Sets a node's check from the program: NodeChecked is not raised, the tree
    // repaints once when control returns to the event loop.
    void SetChecked(QTreeWidgetItem* node, bool checked);
    // Every node, the root included.
    void SetAllChecked(bool checked);
    // Every node whose key starts with `prefix` (any letter case); returns how many.
    int SetCheckedByPrefix(const QString& prefix, bool checked);
    // The codes of the checked nodes after the root, in node order.
    QStringList CheckedCodes() const;
    int CheckedCount() const;

signals:
    // The operator checked or unchecked a node (changes made through the
    // program's setters do not raise it).
    void NodeChecked(QTreeWidgetItem* node);

private:
    void SetQuietly(QTreeWidgetItem* node, bool checked);
    void OnItemChanged(QTreeWidgetItem* node, int column);
    void SortIndex() const;

    std::vector<QTreeWidgetItem*> nodes_;
    QHash<QString, QTreeWidgetItem*> byKey_;
    QTreeWidgetItem* pendingRoot_ = nullptr;
    // Upper-cased keys and their nodes, sorted by key; rebuilt after additions.
    mutable std::vector<std::pair<QString, QTreeWidgetItem*>> sorted_;
    mutable bool sortedValid_ = false;
};

}  // namespace vandria::groups
