#pragma once

#include <QString>
#include <QWidget>

#include <limits>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidgetItem;

namespace vandria::authorization {

class TaskTree;

// The search box of the task tree: finds the tasks whose caption or key holds
// the typed text (letter case and accents ignored), tells how many there are
// ("3 de 17") and goes from one to the next (Enter, or the arrow buttons) or
// back (Shift+Enter), round at either end. The task found is selected, its
// branch opened and the tree scrolled to it.
class TaskTreeSearch final : public QWidget {
    Q_OBJECT
public:
    TaskTreeSearch(TaskTree* tree, QWidget* parent = nullptr);
    ~TaskTreeSearch() override;

    // Finds `text` and goes to the first task found (in the order the tree
    // shows them); an empty text finds nothing.
    void Search(const QString& text);
    void Next();
    void Previous();

    int MatchCount() const { return static_cast<int>(matches_.size()); }
    // The position of the task shown among those found, from 0; -1 when none.
    int CurrentMatch() const { return current_; }
    QTreeWidgetItem* CurrentNode() const;

    // A text as the search compares it: without accents, case-folded.
    static QString Fold(const QString& text);

    QLineEdit* txtBuscarTarea = nullptr;
    QLabel* lblCoincidencias = nullptr;
    QPushButton* cmdTareaAnterior = nullptr;
    QPushButton* cmdTareaSiguiente = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The nodes in the order shown with their folded caption and key, built
    // again only when the tree's nodes changed.
    void Index();
    void Show();
    void ShowCount();

    TaskTree* tree_;
    quint64 revision_ = std::numeric_limits<quint64>::max();
    std::vector<QTreeWidgetItem*> order_;
    std::vector<QString> folded_;
    std::vector<QTreeWidgetItem*> matches_;
    int current_ = -1;
    bool searching_ = false;
    bool shownNotFound_ = false;
};

}  // namespace vandria::authorization
