#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>

#include <vector>

class QWidget;

namespace vandria::startup {

// One look of the program's windows: a palette and a style sheet of our own on
// Qt's Fusion style.
struct Skin {
    QString name;      // "Vista", "Luna", "Royale", "iTunes", "Office2007"
    QColor window;     // window background
    QColor base;       // background of entry boxes, lists and trees
    QColor text;       // text everywhere
    QColor highlight;  // selection background
    QColor highlightedText;
    QString styleSheet;
    QString fontFamily;  // applied with the metrics option
    int fontPointSize = 9;
};

// The skins the workstation setting chooses from.
const std::vector<Skin>& Skins();
// The skin a skin file stands for, by the file's name without folder and
// extension ("Styles/WinXP.Luna.cjstyles" is "Luna"); nullptr when unknown.
const Skin* SkinForFile(const QString& skinPath);

// The skin component of a window ("SkinFramework1"): loads a skin by its file
// name and applies it to windows. The skin files themselves are not needed:
// every skin is built in, so a workstation without them keeps its look.
class SkinFramework : public QObject {
    Q_OBJECT
    Q_PROPERTY(int ApplyOptions READ ApplyOptions WRITE SetApplyOptions)

public:
    // Option bit: apply the skin's font and sizes too, not only its colours.
    static constexpr int kApplyMetrics = 1;

    explicit SkinFramework(QObject* parent = nullptr);

    // Chooses the skin a skin file stands for; `iniFileName` names the skin's
    // variant where it has several (the built-in skins have one). False, and the
    // skin unchanged, for a file of no known skin.
    bool LoadSkin(const QString& skinPath, const QString& iniFileName = {});
    // Applies the loaded skin to a window and everything in it, and keeps doing
    // so when the skin or the options change.
    void ApplyWindow(QWidget* window);

    int ApplyOptions() const { return applyOptions_; }
    void SetApplyOptions(int options);

    // The loaded skin; null before LoadSkin succeeded.
    const Skin* CurrentSkin() const { return skin_; }
    QString IniFileName() const { return iniFileName_; }

private:
    void Apply(QWidget* window) const;

    const Skin* skin_ = nullptr;
    QString iniFileName_;
    int applyOptions_ = 0;
    std::vector<QPointer<QWidget>> windows_;
};

}  // namespace vandria::startup
