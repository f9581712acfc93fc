#pragma once

// The output settings dialog "Output Settings": stream copy or conversion to a
// target kind chosen from the format menu, frame size, qualities, the advanced
// settings grid behind the More button, the output name and folder. It is
// created once and afterwards only hidden, so every choice stays for the run.
// Both programs use it; `OutputVariant` selects the joining program's design
// and rules.

#include <QDialog>
#include <QString>
#include <functional>

#include "output/outputgrid.h"
#include "output/outputvariant.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QComboBox;

namespace output {

class DropDownCombo;

class FormVideoFormat : public QDialog, public OutputGridItems {
    Q_OBJECT
  public:
    explicit FormVideoFormat(OutputVariant variant, QWidget* owner = nullptr);
    ~FormVideoFormat() override;

    OutputVariant variant() const { return variant_; }
    void setVisible(bool visible) override;

    // Controls, named as designed.
    QRadioButton* Option1 = nullptr;
    QRadioButton* Option2 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QLabel* Label1 = nullptr;
    DropDownCombo* ComboFormat = nullptr;
    QLabel* Label3 = nullptr;
    QComboBox* ComboSize = nullptr;
    QLabel* Label7 = nullptr;
    QLineEdit* TextW = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* TextH = nullptr;
    QLabel* Label5 = nullptr;
    QComboBox* ComboVideoQ = nullptr;
    QLabel* Label6 = nullptr;
    QComboBox* ComboAudioQ = nullptr;
    QPushButton* BtnMore = nullptr;
    QLabel* Label8 = nullptr;
    QLineEdit* TextFileName = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* TextFolder = nullptr;
    QPushButton* BtnBrowse = nullptr;
    QPushButton* BtnOK = nullptr;    // the cutting program's
    QPushButton* BtnJoin = nullptr;  // the joining program's "Join Now"
    QPushButton* BtnCancel = nullptr;
    platform::PropertyGrid* PropertyGrid1 = nullptr;
    QMenu* FormatMenu = nullptr;

    // The chosen target kind, whether it is audio only, and whether the grid is out.
    QString TargetKind;
    bool AudioOnlyTarget = false;
    bool GridShown = false;

    // Rules, also run by code the way a user's action runs them.
    // Activate proposes the output name; it runs at every showing and when the
    // crop dialog opened over this one closes.
    void Activate();
    void Option1Click();
    void Option2Click();
    void MoreClick();
    void SizeClick();
    void VideoQualityClick();
    void AudioQualityClick();
    void BrowseClick();
    void CancelClick();
    void AcceptClick();  // OK, or Join Now in the joining program
    void ShowFormatMenu();
    void FormatCommand(const QString& caption, int id);
    void ResetOutputSettings();
    void GridValueChanged(platform::PropertyGridItem* item);
    void GridInplaceButton(platform::PropertyGridItem* item);

    // Selects a combo entry by code and runs its rule.
    void SelectSize(int index);
    void SelectVideoQuality(int index);
    void SelectAudioQuality(int index);

    // Hooks for the parts that come with the jobs and the crop dialog.
    // The OK / Join Now button runs `handler`; nothing happens while none is set.
    void setAcceptHandler(std::function<void(FormVideoFormat&)> handler);
    // The joining program's name proposal at each activation.
    void setNameProposer(std::function<void(FormVideoFormat&)> proposer);
    // Opens the crop dialog (only called when the source has video).
    void setCropDialogOpener(std::function<void(FormVideoFormat&)> opener);
    // The folder browser; returns "" when the user cancelled.
    void setFolderPicker(std::function<QString(QWidget* owner, const QString& start)> picker);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void createControls();
    void placeControls();
    void load();
    void setOuterHeight(int twips);
    void setOuterWidth(int twips);
    void placeNameRows(bool conversion);
    void filterFileName();
    void guardAudioOnly();

    OutputVariant variant_;
    bool placed_ = false;
    bool filtering_ = false;
    int outerWidthTwips_ = 0;
    int outerHeightTwips_ = 0;
    std::function<void(FormVideoFormat&)> acceptHandler_;
    std::function<void(FormVideoFormat&)> nameProposer_;
    std::function<void(FormVideoFormat&)> cropOpener_;
    std::function<QString(QWidget*, const QString&)> folderPicker_;
};

}  // namespace output
