/*
 * A search bar for a TaskTree. Each edit of the text reruns Search, which folds the typed text
 * (lower case, accents removed) and collects the nodes whose folded caption or key contains it, in
 * the order the tree shows them. Next, Previous, Enter and Shift+Enter move around those matches
 * in a loop, and Show expands the current match's ancestors, selects it and centres it. The folded
 * strings are cached in order_ and folded_ and rebuilt only when the tree's Revision changes. The
 * label shows the position as "n de m".
 */
#include "authorization/TaskTreeSearch.h"

#include "authorization/TaskTree.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

namespace vandria::authorization {

TaskTreeSearch::TaskTreeSearch(TaskTree* tree, QWidget* parent) : QWidget(parent), tree_(tree) {
    setObjectName(QStringLiteral("BuscadorTareas"));
    txtBuscarTarea = new QLineEdit(this);
    txtBuscarTarea->setObjectName(QStringLiteral("txtBuscarTarea"));
    txtBuscarTarea->setPlaceholderText(QStringLiteral("Buscar tarea por nombre o clave"));
    txtBuscarTarea->setClearButtonEnabled(true);
    txtBuscarTarea->setToolTip(
        QStringLiteral("Enter: siguiente coincidencia; Mayúsculas+Enter: coincidencia anterior"));
    lblCoincidencias = new QLabel(this);
    lblCoincidencias->setObjectName(QStringLiteral("lblCoincidencias"));
    lblCoincidencias->setMinimumWidth(110);
    cmdTareaAnterior = new QPushButton(style()->standardIcon(QStyle::SP_ArrowUp), QString(), this);
    cmdTareaAnterior->setObjectName(QStringLiteral("cmdTareaAnterior"));
    cmdTareaAnterior->setToolTip(QStringLiteral("Coincidencia anterior (Mayúsculas+Enter)"));
    cmdTareaSiguiente = new QPushButton(style()->standardIcon(QStyle::SP_ArrowDown), QString(), this);
    cmdTareaSiguiente->setObjectName(QStringLiteral("cmdTareaSiguiente"));
    cmdTareaSiguiente->setToolTip(QStringLiteral("Coincidencia siguiente (Enter)"));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(txtBuscarTarea, 1);
    layout->addWidget(lblCoincidencias);
    layout->addWidget(cmdTareaAnterior);
    layout->addWidget(cmdTareaSiguiente);

    // Every keystroke starts a fresh search from the first match.
    connect(txtBuscarTarea, &QLineEdit::textChanged, this, [this](const QString& text) { Search(text); });
    connect(cmdTareaAnterior, &QPushButton::clicked, this, [this] { Previous(); });
    connect(cmdTareaSiguiente, &QPushButton::clicked, this, [this] { Next(); });
    // The filter sees the line edit's key presses before the line edit does, which lets Enter and
    // Shift+Enter step through matches.
    txtBuscarTarea->installEventFilter(this);
    // With no search yet, the label starts empty and both arrow buttons are disabled.
    ShowCount();
}

TaskTreeSearch::~TaskTreeSearch() = default;

// Typed text and captions go through the same folding. Non-ASCII text is decomposed so accented
// letters split into a base letter plus a combining mark. The marks are dropped, and the rest is
// case-folded: "Ó" becomes "O" plus U+0301, and then "o".
QString TaskTreeSearch::Fold(const QString& text) {
    // Menu captions are mostly plain ASCII: those skip the decomposition.
    bool ascii = true;
    for (const QChar c : text) {
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii)
        return text.toLower();
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString folded;
    folded.reserve(decomposed.size());
    for (const QChar c : decomposed)
        if (c.category() != QChar::Mark_NonSpacing)
            folded += c;
    return folded.toCaseFolded();
}

void TaskTreeSearch::Index() {
    // The index is rebuilt only when the tree's revision has moved since the last build.
    if (revision_ == tree_->Revision())
        return;
    revision_ = tree_->Revision();
    order_.clear();
    folded_.clear();
    order_.reserve(tree_->Nodes().size());
    folded_.reserve(tree_->Nodes().size());
    // Depth first, as the tree shows its nodes; a separator keeps a match from
    // running from the caption into the key.
    std::vector<QTreeWidgetItem*> pending;
    // Top-level nodes and children are pushed in reverse so the first one pops first. With tops A
    // and B, and children A1 and A2 under A, the order is A, A1, A2, B.
    for (int i = tree_->topLevelItemCount() - 1; i >= 0; --i)
        pending.push_back(tree_->topLevelItem(i));
    while (!pending.empty()) {
        QTreeWidgetItem* node = pending.back();
        pending.pop_back();
        order_.push_back(node);
        // The separator keeps "ab" from matching a caption ending in "a" followed by a key
        // starting with "b".
        folded_.push_back(Fold(node->text(0)) + QChar(0x1f) + Fold(TaskTree::Key(node)));
        for (int i = node->childCount() - 1; i >= 0; --i)
            pending.push_back(node->child(i));
    }
}

// Text that is empty after trimming clears the matches and the searching state, so the label goes
// blank without building the index.
void TaskTreeSearch::Search(const QString& text) {
    matches_.clear();
    current_ = -1;
    const QString needle = Fold(text.trimmed());
    searching_ = !needle.isEmpty();
    if (!needle.isEmpty()) {
        Index();
        for (size_t i = 0; i < order_.size(); ++i)
            if (folded_[i].contains(needle))
                matches_.push_back(order_[i]);
        if (!matches_.empty())
            current_ = 0;
    }
    Show();
}

void TaskTreeSearch::Next() {
    if (matches_.empty())
        return;
    // Steps forward with wrap-around: with three matches, going forward from index 2 returns to 0.
    // Previous adds the count before subtracting, so index 0 steps back to (0+3-1)%3 = 2 without
    // going negative.
    current_ = (current_ + 1) % MatchCount();
    Show();
}

void TaskTreeSearch::Previous() {
    if (matches_.empty())
        return;
    current_ = (current_ + MatchCount() - 1) % MatchCount();
    Show();
}

// Returns nullptr while there is no search or no match.
QTreeWidgetItem* TaskTreeSearch::CurrentNode() const {
    return current_ >= 0 ? matches_[static_cast<size_t>(current_)] : nullptr;
}

void TaskTreeSearch::Show() {
    ShowCount();
    QTreeWidgetItem* node = CurrentNode();
    if (!node)
        return;
    // Only collapsed ancestors are expanded, so a hidden match becomes reachable for scrollToItem.
    for (QTreeWidgetItem* parent = node->parent(); parent; parent = parent->parent())
        if (!parent->isExpanded())
            parent->setExpanded(true);
    tree_->setCurrentItem(node);
    tree_->scrollToItem(node, QAbstractItemView::PositionAtCenter);
}

void TaskTreeSearch::ShowCount() {
    if (!searching_)
        lblCoincidencias->clear();
    else if (matches_.empty())
        lblCoincidencias->setText(QStringLiteral("Sin coincidencias"));
    else
        lblCoincidencias->setText(QStringLiteral("%1 de %2").arg(current_ + 1).arg(MatchCount()));
    // A search that finds nothing shows it in the box as well.
    const bool notFound = searching_ && matches_.empty();
    // The style sheet is set only when the found/not-found state flips, not on every keystroke.
    if (notFound != shownNotFound_) {
        shownNotFound_ = notFound;
        txtBuscarTarea->setStyleSheet(notFound ? QStringLiteral("QLineEdit { background-color: #fbe3e3; }")
                                               : QString());
    }
    // Stepping needs at least two matches; with one match the arrows would only land on the same
    // node.
    cmdTareaAnterior->setEnabled(matches_.size() > 1);
    cmdTareaSiguiente->setEnabled(matches_.size() > 1);
}

bool TaskTreeSearch::eventFilter(QObject* watched, QEvent* event) {
    // Enter is consumed by returning true, so it never reaches the line edit itself.
    if (watched == txtBuscarTarea && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (key->modifiers() & Qt::ShiftModifier)
                Previous();
            else
                Next();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace vandria::authorization
