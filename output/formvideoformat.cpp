/*
 * Builds the "Output Settings" dialog for either program from one of two designs, places its
 * controls in twips, and wires each control to a public rule method that code can also call
 * directly. The constructor runs createControls, placeControls and load in that order, because
 * each step uses the widget pointers set by the one before. The width switches between a collapsed
 * and a wide size as the property grid is hidden or shown. In the cutting program the height also
 * switches between the stream-copy and conversion layouts, and the name, folder and button rows
 * move with it. Accepting, proposing names, opening the crop dialog and picking a folder go
 * through std::function hooks that are set from outside.
 */
#include "output/formvideoformat.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <algorithm>

#include "common/programstate.h"
#include "common/routines.h"
#include "output/formatmenu.h"
#include "output/outputrules.h"
#include "output/targetkinds.h"
#include "platform/design.h"
#include "platform/propertygrid.h"

namespace output {

namespace {

// The window's outer size is its client area plus the border and title bar,
// 90 twips wide and 420 twips high in the design.
constexpr int kNonClientWidth = 90;
constexpr int kNonClientHeight = 420;
// Outer widths for the two states that MoreClick switches between: collapsed hides the property
// grid and wide shows it. placeControls sizes the window wide, and load's MoreClick call then
// collapses it, so the dialog first opens without the grid.
constexpr int kCollapsedWidth = 7305;
constexpr int kWideWidth = 12270;
// Outer heights of the cutting program's two layouts, set by Option1Click and Option2Click; the
// joining program keeps the height from its design.
constexpr int kStreamCopyHeight = 3050;
constexpr int kConversionHeight = 7350;

// A rectangle in twips as left, top, width and height; it becomes pixels only when SetPlace
// applies it.
struct Place {
    int left, top, width, height;
};

// What differs between the two programs' designs.
struct Design {
    // Client-area height only; placeControls adds kNonClientHeight to get the outer height that
    // setVisible uses for centring.
    int clientHeight;
    const char* option1Text;
    Place option1, option2, frame1, btnMore;
    int label8Top, fileNameTop, label2Top, folderTop;
    Place browse, accept, cancel, grid;
};

// The cutting program's design. Its name, folder and button tops equal kConversionTops, so it
// matches the layout placeNameRows(true) restores when Option2 is chosen.
const Design kFendrelDesign = {
    6930,
    "Keep original format (Direct stream copy)",
    {210, 240, 3855, 270},
    {210, 585, 2595, 270},
    {225, 990, 6750, 4140},
    {4980, 3405, 1455, 405},
    5340,
    5295,
    5820,
    5775,
    {5730, 5730, 1260, 390},
    {1980, 6315, 1455, 405},
    {3705, 6315, 1455, 390},
    {7080, 1095, 4920, 5040},
};

// The joining program's design; placeNameRows never runs for this variant, so these tops stay as
// placed.
const Design kMarrowinDesign = {
    6405,
    "Direct stream copy. Keep original format. (All files must be same format)",
    {210, 315, 6435, 270},
    {210, 660, 2595, 270},
    {225, 990, 6750, 3660},
    {4980, 3105, 1455, 360},
    4845,
    4800,
    5325,
    5280,
    {5730, 5250, 1260, 360},
    {2880, 5820, 1455, 360},
    {4605, 5820, 1455, 360},
    {7080, 1095, 4920, 4020},
};

// Tops of the name and folder rows and the buttons in the cutting program's
// two layouts: stream copy and conversion.
struct RowTops {
    // placeNameRows applies one of these sets; `buttons` is the shared top of the accept button
    // and Cancel.
    int label8, fileName, label2, folder, browse, buttons;
};
// Used while Frame1 is hidden, so the rows move up into the space the frame took; for example, the
// buttons go from 6315 to 2015.
constexpr RowTops kStreamCopyTops = {1040, 995, 1520, 1475, 1430, 2015};
constexpr RowTops kConversionTops = {5340, 5295, 5820, 5775, 5730, 6315};

// Every variant other than the cutting program's gets the joining design.
const Design& DesignOf(OutputVariant v) {
    return v == OutputVariant::Fendrel ? kFendrelDesign : kMarrowinDesign;
}

void SetPlace(QWidget* w, const Place& p) {
    w->setGeometry(platform::TwipsRect(p.left, p.top, p.width, p.height));
}

// Moves only vertically: the current x stays in pixels as already placed, and only the new top is
// converted from twips.
void SetTop(QWidget* w, int top) {
    w->move(w->x(), platform::TwipsToPixels(top));
}

// Labels have no designed width; adjustSize fits each label to its text before it is moved to its
// twips position.
QLabel* MakeLabel(QWidget* parent, const char* name, const char* text, int left, int top) {
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->adjustSize();
    label->move(platform::TwipsToPixels(left), platform::TwipsToPixels(top));
    return label;
}

template <typename T>
T* Make(QWidget* parent, const char* name) {
    auto* w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// With auto-default off, a button does not become the default just by taking the focus, so Enter
// keeps going to the one accept button made default in createControls.
QPushButton* MakeButton(QWidget* parent, const char* name, const char* text) {
    auto* b = Make<QPushButton>(parent, name);
    b->setText(QString::fromLatin1(text));
    b->setAutoDefault(false);
    return b;
}

// SizeClick treats index 0 ("Auto") and the last index ("Custom...") by position; every entry in
// between is parsed with ParseSizeEntry for its width and height.
const QStringList kSizeEntries = {"Auto",
                                  "128 x 96 (sqcif)",
                                  "176 x 144 (qcif)",
                                  "320 x 240 (qvga)",
                                  "352 x 240",
                                  "352 x 288 (cif)",
                                  "480 x 320",
                                  "640 x 480 (vga)",
                                  "720 x 480 (NTSC)",
                                  "704 x 576 (4cif)",
                                  "720 x 576 (PAL)",
                                  "800 x 600",
                                  "1024 x 576",
                                  "1280 x 720",
                                  "1920 x 1080",
                                  "Custom..."};

const QStringList kQualityEntries = {"High (larger file size)", "Normal",
                                     "Low (smaller file size)"};

// Index into kQualityEntries, which is "Normal".
constexpr int kNormalQuality = 1;

}  // namespace

// The flags give a title bar with a system menu and close button, and a fixed-size frame.
FormVideoFormat::FormVideoFormat(OutputVariant variant, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint),
      variant_(variant) {
    setObjectName(QStringLiteral("FormVideoFormat"));
    setWindowTitle(QStringLiteral("Output Settings"));
    setFont(platform::TahomaFont(9));
    // The default picker, which setFolderPicker can replace. It opens in the current folder, and
    // QFileDialog returns an empty string on cancel, which BrowseClick treats as no change.
    folderPicker_ = [](QWidget* ownerWidget, const QString& start) {
        return QFileDialog::getExistingDirectory(ownerWidget, QString(), start);
    };
    createControls();
    placeControls();
    load();
}

FormVideoFormat::~FormVideoFormat() {
    // Destroying a shown dialog hides it first, which commits an edit still open in the
    // grid; its handlers must not run on what is left of this dialog by then.
    PropertyGrid1->disconnect(this);
}

// Creates each control under its designed object name and then connects it to its rule. Only one
// accept button is created per variant, so BtnOK is null in the joining program and BtnJoin is
// null in the cutting one.
void FormVideoFormat::createControls() {
    const bool cutter = variant_ == OutputVariant::Fendrel;
    const Design& d = DesignOf(variant_);

    Option1 = Make<QRadioButton>(this, "Option1");
    Option1->setText(QString::fromLatin1(d.option1Text));
    Option2 = Make<QRadioButton>(this, "Option2");
    Option2->setText(QStringLiteral("Convert to another format"));
    // This is checked before the toggled connection exists, so Option1Click does not run here;
    // load calls it explicitly. In the joining program neither option starts checked.
    if (cutter) {
        Option1->setChecked(true);
    }

    Frame1 = Make<QGroupBox>(this, "Frame1");
    Label1 = MakeLabel(Frame1, "Label1", "Output Format:", 210, 390);
    ComboFormat = Make<DropDownCombo>(Frame1, "ComboFormat");
    Label3 = MakeLabel(Frame1, "Label3", "Video Size:", 210, 960);
    ComboSize = Make<QComboBox>(Frame1, "ComboSize");
    ComboSize->addItems(kSizeEntries);
    // The whole size list drops down without scrolling.
    ComboSize->setMaxVisibleItems(kSizeEntries.size());
    Label7 = MakeLabel(Frame1, "Label7", "Width:", 1800, 1560);
    TextW = Make<QLineEdit>(Frame1, "TextW");
    Label4 = MakeLabel(Frame1, "Label4", "Height:", 3810, 1560);
    TextH = Make<QLineEdit>(Frame1, "TextH");
    // Both dimension boxes go through eventFilter, which lets only ASCII digits be typed into
    // them.
    for (QLineEdit* box : {TextW, TextH}) {
        box->setAlignment(Qt::AlignRight);
        box->installEventFilter(this);
    }
    Label5 = MakeLabel(Frame1, "Label5", "Video Quality:", 210, 2130);
    ComboVideoQ = Make<QComboBox>(Frame1, "ComboVideoQ");
    ComboVideoQ->addItems(kQualityEntries);
    Label6 = MakeLabel(Frame1, "Label6", "Audio Quality:", 195, 2670);
    ComboAudioQ = Make<QComboBox>(Frame1, "ComboAudioQ");
    ComboAudioQ->addItems(kQualityEntries);
    BtnMore = MakeButton(Frame1, "BtnMore", "More >>>");

    Label8 = MakeLabel(this, "Label8", "File Name:", 285, d.label8Top);
    TextFileName = Make<QLineEdit>(this, "TextFileName");
    TextFileName->setText(QStringLiteral("Join"));
    // Typed forbidden characters are refused in eventFilter, and text that arrives any other way,
    // such as by paste, is cleaned by filterFileName on textChanged.
    TextFileName->installEventFilter(this);
    if (!cutter) {
        QFont bold = TextFileName->font();
        bold.setBold(true);
        TextFileName->setFont(bold);
    }
    Label2 = MakeLabel(this, "Label2", "Destination:", 285, d.label2Top);
    TextFolder = Make<QLineEdit>(this, "TextFolder");
    BtnBrowse = MakeButton(this, "BtnBrowse", "Browse...");
    if (cutter) {
        BtnOK = MakeButton(this, "BtnOK", "OK");
    } else {
        BtnJoin = MakeButton(this, "BtnJoin", "Join Now");
    }
    BtnCancel = MakeButton(this, "BtnCancel", "Cancel");

    PropertyGrid1 = Make<platform::PropertyGrid>(this, "PropertyGrid1");
    // Each command chosen from the menu reaches FormatCommand with its caption and id.
    FormatMenu = BuildFormatMenu(
        variant_, this, [this](const QString& caption, int id) { FormatCommand(caption, id); });

    // toggled fires for the option being unchecked as well as the one being checked; acting only
    // on `on` runs exactly one rule per switch.
    connect(Option1, &QRadioButton::toggled, this, [this](bool on) {
        if (on) {
            Option1Click();
        }
    });
    connect(Option2, &QRadioButton::toggled, this, [this](bool on) {
        if (on) {
            Option2Click();
        }
    });
    connect(BtnMore, &QPushButton::clicked, this, [this] { MoreClick(); });
    // activated fires only on a user's choice; setting an index from code goes through SelectSize
    // and the other Select methods, which call the rule themselves.
    connect(ComboSize, &QComboBox::activated, this, [this] { SizeClick(); });
    connect(ComboVideoQ, &QComboBox::activated, this, [this] { VideoQualityClick(); });
    connect(ComboAudioQ, &QComboBox::activated, this, [this] { AudioQualityClick(); });
    // The format combo's drop-down request opens the format menu instead; the combo only ever
    // holds the one chosen caption that FormatCommand puts in it.
    connect(ComboFormat, &DropDownCombo::dropDown, this, [this] { ShowFormatMenu(); });
    connect(TextFileName, &QLineEdit::textChanged, this, [this] { filterFileName(); });
    connect(BtnBrowse, &QPushButton::clicked, this, [this] { BrowseClick(); });
    connect(BtnCancel, &QPushButton::clicked, this, [this] { CancelClick(); });
    QPushButton* accept = cutter ? BtnOK : BtnJoin;
    connect(accept, &QPushButton::clicked, this, [this] { AcceptClick(); });
    accept->setDefault(true);  // Enter where no push button has the focus
    connect(PropertyGrid1, &platform::PropertyGrid::valueChanged, this,
            [this](platform::PropertyGridItem* item) { GridValueChanged(item); });
    // Only the cutting program's grid reacts to in-place buttons, which open the crop dialog.
    if (cutter) {
        connect(PropertyGrid1, &platform::PropertyGrid::inplaceButtonClicked, this,
                [this](platform::PropertyGridItem* item) { GridInplaceButton(item); });
    }
}

void FormVideoFormat::placeControls() {
    const Design& d = DesignOf(variant_);
    SetPlace(Option1, d.option1);
    SetPlace(Option2, d.option2);
    // An option's caption is never cut off where the font is wider than designed.
    for (QRadioButton* option : {Option1, Option2}) {
        option->resize(std::max(option->width(), option->sizeHint().width()), option->height());
    }
    SetPlace(Frame1, d.frame1);
    SetPlace(ComboFormat, {1755, 360, 4785, 330});
    SetPlace(ComboSize, {1755, 937, 4785, 330});
    SetPlace(TextW, {2460, 1514, 1005, 315});
    SetPlace(TextH, {4500, 1514, 1005, 315});
    SetPlace(ComboVideoQ, {1755, 2076, 4785, 330});
    SetPlace(ComboAudioQ, {1755, 2655, 4785, 330});
    SetPlace(BtnMore, d.btnMore);
    SetPlace(TextFileName, {1320, d.fileNameTop, 5655, 315});
    SetPlace(TextFolder, {1320, d.folderTop, 4320, 315});
    SetPlace(BtnBrowse, d.browse);
    SetPlace(variant_ == OutputVariant::Fendrel ? BtnOK : BtnJoin, d.accept);
    SetPlace(BtnCancel, d.cancel);
    SetPlace(PropertyGrid1, d.grid);
    // The wide width is set here; load's MoreClick call collapses it right afterwards.
    outerWidthTwips_ = kWideWidth;
    outerHeightTwips_ = d.clientHeight + kNonClientHeight;
    // The fixed size excludes the frame. For the joining design this is 12270 - 90 = 12180 twips
    // wide and 6405 twips high, while the stored outer height is 6405 + 420 = 6825.
    setFixedSize(platform::TwipsToPixels(outerWidthTwips_ - kNonClientWidth),
                 platform::TwipsToPixels(d.clientHeight));
}

void FormVideoFormat::load() {
    const bool cutter = variant_ == OutputVariant::Fendrel;
    // Assigns into the OutputGridItems base, so the item and category pointers returned by
    // BuildPropertyGrid become this dialog's Item... and Category... members that the rules below
    // use.
    static_cast<OutputGridItems&>(*this) = BuildPropertyGrid(*PropertyGrid1, variant_);

    // The file-extension grid item always follows TargetKind through ExtensionOfKind;
    // FormatCommand repeats this pairing.
    TargetKind = QString::fromLatin1(kInitialTargetKind);
    ItemFileExtension->setValue(ExtensionOfKind(TargetKind));
    ComboFormat->clear();
    ComboFormat->addItem(QString::fromLatin1(kInitialFormatCaption));
    ComboFormat->setCurrentIndex(0);

    SelectSize(0);
    TextW->setEnabled(false);
    TextH->setEnabled(false);
    SelectVideoQuality(kNormalQuality);
    SelectAudioQuality(kNormalQuality);
    // The output folder starts from the program-wide app::OutFolder.
    TextFolder->setText(app::OutFolder);

    // MoreClick toggles, so setting GridShown first makes it collapse: collapsed width, hidden
    // grid and "More >>" replacing the initial "More >>>".
    GridShown = true;
    MoreClick();

    if (cutter) {
        // Puts the cutting program into the stream-copy layout: Frame1 disabled and hidden, height
        // kStreamCopyHeight, name rows raised.
        Option1Click();
        // The owner's top-level window icon is taken when there is an owner; otherwise the dialog
        // keeps its own icon.
        if (parentWidget() != nullptr) {
            setWindowIcon(parentWidget()->window()->windowIcon());
        }
        SetSmallIcon(this);
    }
}

// ---------------------------------------------------------------------------
// Window

void FormVideoFormat::setVisible(bool visible) {
    if (visible && !placed_) {
        // The first showing is centred on the screen (by the designed outer
        // size); later showings keep the place.
        placed_ = true;
        // Falls back to the primary screen when the widget has no screen yet; if neither exists
        // the window is not moved.
        QScreen* s = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
        if (s != nullptr) {
            const QRect area = s->geometry();
            // Centres using the outer size stored in twips, not the real frame, because the frame
            // may not exist before the first showing.
            move(area.x() + (area.width() - platform::TwipsToPixels(outerWidthTwips_)) / 2,
                 area.y() + (area.height() - platform::TwipsToPixels(outerHeightTwips_)) / 2);
        }
    }
    QDialog::setVisible(visible);
}

void FormVideoFormat::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Each showing makes the dialog the program's active window.
    if (!e->spontaneous()) {
        Activate();
    }
}

void FormVideoFormat::closeEvent(QCloseEvent* e) {
    if (e->spontaneous()) {
        // A close by the user only hides the dialog, as Cancel does.
        e->ignore();
        CancelClick();
        return;
    }
    // Closes requested from code go through QDialog's normal handling.
    QDialog::closeEvent(e);
}

// Keeps the outer height in twips for centring and fixes the client height to the outer height
// minus the frame; kStreamCopyHeight 3050 gives 2630 twips of client area.
void FormVideoFormat::setOuterHeight(int twips) {
    outerHeightTwips_ = twips;
    setFixedHeight(platform::TwipsToPixels(twips - kNonClientHeight));
}

// Works the same way for width: kCollapsedWidth 7305 gives a client width of 7215 twips.
void FormVideoFormat::setOuterWidth(int twips) {
    outerWidthTwips_ = twips;
    setFixedWidth(platform::TwipsToPixels(twips - kNonClientWidth));
}

// The joining program has no built-in proposal: it runs the name-proposer hook if one is set and
// reapplies the small icon. The cutting program proposes a name from app::SourceFile and
// app::CutCounter, and it replaces the name box only when ProposeCutName returns one.
void FormVideoFormat::Activate() {
    if (variant_ == OutputVariant::Marrowin) {
        if (nameProposer_) {
            nameProposer_(*this);
        }
        SetSmallIcon(this);
        return;
    }
    if (const auto name = ProposeCutName(app::SourceFile, app::CutCounter)) {
        TextFileName->setText(*name);
    }
}

void FormVideoFormat::CancelClick() {
    // Hides the dialog and ends any exec() with Rejected; the dialog itself stays alive, so the
    // settings are kept.
    reject();
}

// The dialog does not close itself here; closing is left to the handler. Without a handler, OK or
// Join Now does nothing.
void FormVideoFormat::AcceptClick() {
    if (acceptHandler_) {
        acceptHandler_(*this);
    }
}

// ---------------------------------------------------------------------------
// Layouts and the More button

void FormVideoFormat::placeNameRows(bool conversion) {
    const RowTops& t = conversion ? kConversionTops : kStreamCopyTops;
    SetTop(Label8, t.label8);
    SetTop(TextFileName, t.fileName);
    SetTop(Label2, t.label2);
    SetTop(TextFolder, t.folder);
    SetTop(BtnBrowse, t.browse);
    // BtnOK is null in the joining program, so this test picks whichever accept button exists.
    SetTop(BtnOK != nullptr ? BtnOK : BtnJoin, t.buttons);
    SetTop(BtnCancel, t.buttons);
}

// Disables every format control, including the frame, because a stream copy uses none of them.
// Only the cutting program also shrinks the window, hides the frame and raises the rows.
void FormVideoFormat::Option1Click() {
    for (QWidget* w : {static_cast<QWidget*>(ComboFormat), static_cast<QWidget*>(ComboSize),
                       static_cast<QWidget*>(ComboVideoQ), static_cast<QWidget*>(ComboAudioQ),
                       static_cast<QWidget*>(BtnMore), static_cast<QWidget*>(Frame1)}) {
        w->setEnabled(false);
    }
    if (variant_ == OutputVariant::Fendrel) {
        setOuterHeight(kStreamCopyHeight);
        Frame1->setVisible(false);
        placeNameRows(false);
    }
    // Forces the grid collapsed whatever its state was before: GridShown is set to true so that
    // MoreClick hides it.
    GridShown = true;
    MoreClick();
}

// Enables the format controls in both programs. The joining program stops there with its layout
// unchanged, and the cutting program grows to the conversion layout.
void FormVideoFormat::Option2Click() {
    for (QWidget* w : {static_cast<QWidget*>(ComboSize), static_cast<QWidget*>(ComboVideoQ),
                       static_cast<QWidget*>(ComboFormat), static_cast<QWidget*>(ComboAudioQ),
                       static_cast<QWidget*>(BtnMore), static_cast<QWidget*>(Frame1)}) {
        w->setEnabled(true);
    }
    if (variant_ != OutputVariant::Fendrel) {
        return;
    }
    setOuterHeight(kConversionHeight);
    if (QScreen* s = screen()) {
        // Centred vertically by the window's outer height: the real frame's
        // while shown, the design's before.
        const int outer =
            isVisible() ? frameGeometry().height() : platform::TwipsToPixels(kConversionHeight);
        // Only the vertical position changes; x stays where it is.
        move(pos().x(), s->geometry().y() + (s->geometry().height() - outer) / 2);
    }
    Frame1->setVisible(true);
    placeNameRows(true);
    // The enabling loop above has just re-enabled the video controls, so an audio-only target
    // needs them disabled again.
    if (AudioOnlyTarget) {
        guardAudioOnly();
    }
}

// Hides the video category and the remove-audio item and disables the size, dimension and
// video-quality controls. The grid items are null-checked because they come from
// BuildPropertyGrid.
void FormVideoFormat::guardAudioOnly() {
    if (CategoryVideo != nullptr) {
        CategoryVideo->setHidden(true);
    }
    if (ItemRemoveAudio != nullptr) {
        ItemRemoveAudio->setHidden(true);
    }
    for (QWidget* w : {static_cast<QWidget*>(ComboSize), static_cast<QWidget*>(TextW),
                       static_cast<QWidget*>(TextH), static_cast<QWidget*>(ComboVideoQ)}) {
        w->setEnabled(false);
    }
}

// Toggles on GridShown. The button reads "More >>" while collapsed and "More <<" while wide.
void FormVideoFormat::MoreClick() {
    if (GridShown) {
        setOuterWidth(kCollapsedWidth);
        GridShown = false;
        PropertyGrid1->setVisible(false);
        BtnMore->setText(QStringLiteral("More >>"));
    } else {
        setOuterWidth(kWideWidth);
        GridShown = true;
        PropertyGrid1->setVisible(true);
        BtnMore->setText(QStringLiteral("More <<"));
    }
}

// ---------------------------------------------------------------------------
// Size, qualities, name, folder

void FormVideoFormat::SelectSize(int index) {
    // setCurrentIndex does not emit activated, so each Select method runs the matching rule
    // itself.
    ComboSize->setCurrentIndex(index);
    SizeClick();
}

void FormVideoFormat::SelectVideoQuality(int index) {
    ComboVideoQ->setCurrentIndex(index);
    VideoQualityClick();
}

void FormVideoFormat::SelectAudioQuality(int index) {
    ComboAudioQ->setCurrentIndex(index);
    AudioQualityClick();
}

// "Auto" empties and disables the dimension boxes. "Custom..." (index 15 of 16) enables them and
// focuses the width, keeping any values already there. Any other entry fills both boxes from
// ParseSizeEntry and locks them; when no pair comes back, the boxes are left as they were.
void FormVideoFormat::SizeClick() {
    const int index = ComboSize->currentIndex();
    if (index == 0) {
        TextW->clear();
        TextH->clear();
        TextW->setEnabled(false);
        TextH->setEnabled(false);
    } else if (index == ComboSize->count() - 1) {
        TextW->setEnabled(true);
        TextH->setEnabled(true);
        TextW->setFocus();
    } else if (const auto size = ParseSizeEntry(ComboSize->currentText())) {
        TextW->setEnabled(false);
        TextH->setEnabled(false);
        TextW->setText(QString::number(size->first));
        TextH->setText(QString::number(size->second));
    }
}

// Choosing a video quality puts the grid's video bitrate back to "Auto"; the item may be null.
void FormVideoFormat::VideoQualityClick() {
    if (ItemVideoBitrate != nullptr) {
        ItemVideoBitrate->setValue(QStringLiteral("Auto"));
    }
}

// Choosing an audio quality puts the audio bitrate and sample rate back to "Auto".
void FormVideoFormat::AudioQualityClick() {
    if (ItemAudioBitrate != nullptr) {
        ItemAudioBitrate->setValue(QStringLiteral("Auto"));
    }
    if (ItemSampleRate != nullptr) {
        ItemSampleRate->setValue(QStringLiteral("Auto"));
    }
}

// setText below emits textChanged again, and filtering_ stops that re-entry. The caret lands after
// the filtered text that came before it: if 5 characters preceded the caret and FilterFileName
// removed 2 of them, the caret moves to position 3.
void FormVideoFormat::filterFileName() {
    if (filtering_) {
        return;
    }
    const QString text = TextFileName->text();
    const QString clean = FilterFileName(text);
    if (clean == text) {
        return;
    }
    // The caret stays after the characters it followed.
    const int cursor = TextFileName->cursorPosition();
    const int kept = FilterFileName(text.left(cursor)).size();
    filtering_ = true;
    TextFileName->setText(clean);
    TextFileName->setCursorPosition(kept);
    filtering_ = false;
}

bool FormVideoFormat::eventFilter(QObject* watched, QEvent* e) {
    const bool dimension = watched == TextW || watched == TextH;
    // Only a single printable character typed without Ctrl or Meta is checked, so Backspace, arrow
    // keys and shortcuts such as paste always pass; returning true swallows the key.
    if (e->type() == QEvent::KeyPress && (dimension || watched == TextFileName)) {
        const auto* key = static_cast<QKeyEvent*>(e);
        const QString text = key->text();
        const bool command = key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
        if (text.size() == 1 && text[0].isPrint() && !command) {
            const QChar c = text[0];
            const bool refused = dimension ? !(c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                                           : IsForbiddenNameChar(c);
            if (refused) {
                return true;
            }
        }
    } else if (e->type() == QEvent::FocusOut && dimension) {
        auto* box = static_cast<QLineEdit*>(watched);
        // A box that was disabled (size "Auto") keeps its empty text. A context menu
        // opening over the box takes no focus from it: its Paste still goes into the
        // text as typed.
        const auto reason = static_cast<QFocusEvent*>(e)->reason();
        // Pasted or partial dimension text is normalised by NormalizeDimension when the box loses
        // focus.
        if (box->isEnabled() && reason != Qt::PopupFocusReason) {
            box->setText(NormalizeDimension(box->text()));
        }
    }
    // Every event, including an accepted key, continues to QDialog's own filter.
    return QDialog::eventFilter(watched, e);
}

// Nothing happens without a picker. The picker starts in the current folder, and an empty result
// such as a cancel leaves the folder unchanged.
void FormVideoFormat::BrowseClick() {
    if (!folderPicker_) {
        return;
    }
    const QString folder = folderPicker_(this, TextFolder->text());
    if (!folder.isEmpty()) {
        TextFolder->setText(folder);
    }
}

// ---------------------------------------------------------------------------
// Format menu

void FormVideoFormat::ShowFormatMenu() {
    // The menu opens at the lower-left corner of the combo.
    FormatMenu->popup(ComboFormat->mapToGlobal(QPoint(0, ComboFormat->height())));
}

// The combo is reduced to the chosen caption. For the cutting program AudioOnlyTarget is cleared
// first and set again only for an audio-group command. An unknown id shows the caption but keeps
// the previous TargetKind and settings, and the extension is then recomputed from that kind.
void FormVideoFormat::FormatCommand(const QString& caption, int id) {
    const bool cutter = variant_ == OutputVariant::Fendrel;
    ComboFormat->clear();
    ComboFormat->addItem(caption);
    ComboFormat->setCurrentIndex(0);
    if (cutter) {
        AudioOnlyTarget = false;
    }
    if (const TargetCommand* c = FindTargetCommand(id, variant_)) {
        TargetKind = QString::fromLatin1(c->key);
        if (cutter && c->group == TargetGroup::Audio) {
            AudioOnlyTarget = true;
        }
        // Runs after AudioOnlyTarget is settled, so ResetOutputSettings can apply guardAudioOnly;
        // the command's own values are then written over the reset defaults.
        ResetOutputSettings();
        if (c->width > 0) {
            // Selecting the last entry ("Custom...") enables the dimension boxes before the
            // command's width and height are written into them.
            SelectSize(ComboSize->count() - 1);
            TextW->setText(QString::number(c->width));
            TextH->setText(QString::number(c->height));
        }
        if (c->frameRate != nullptr) {
            ItemFrameRate->setValue(QString::fromLatin1(c->frameRate));
        }
        if (c->audioBitrate != nullptr) {
            ItemAudioBitrate->setValue(QString::fromLatin1(c->audioBitrate));
        }
        if (c->channels != nullptr) {
            ItemChannels->setValue(QString::fromLatin1(c->channels));
        }
    }
    ItemFileExtension->setValue(ExtensionOfKind(TargetKind));
}

// Returns the size, both qualities and the six grid values to their defaults, unchecks
// remove-audio and shows the audio items again. Only the cutting program also unhides remove-audio
// and the video category and re-enables the video combos, then reapplies the audio-only guard when
// needed.
void FormVideoFormat::ResetOutputSettings() {
    const bool cutter = variant_ == OutputVariant::Fendrel;
    SelectSize(0);
    SelectVideoQuality(kNormalQuality);
    SelectAudioQuality(kNormalQuality);
    for (platform::PropertyGridItem* item : {ItemVideoBitrate, ItemFrameRate, ItemAspectRate,
                                             ItemAudioBitrate, ItemSampleRate, ItemChannels}) {
        item->setValue(QStringLiteral("Auto"));
    }
    if (cutter) {
        ItemRemoveAudio->setHidden(false);
    }
    ItemRemoveAudio->setChecked(false);
    for (platform::PropertyGridItem* item : {ItemAudioBitrate, ItemSampleRate, ItemChannels}) {
        item->setHidden(false);
    }
    if (!cutter) {
        return;
    }
    CategoryVideo->setHidden(false);
    ComboSize->setEnabled(true);
    ComboVideoQ->setEnabled(true);
    if (AudioOnlyTarget) {
        guardAudioOnly();
    }
}

// ---------------------------------------------------------------------------
// Grid

void FormVideoFormat::GridValueChanged(platform::PropertyGridItem* item) {
    // Delegates to the free output::GridValueChanged, which gets this dialog with its grid items
    // and the variant.
    output::GridValueChanged(*this, item, variant_);
}

void FormVideoFormat::GridInplaceButton(platform::PropertyGridItem* item) {
    if (variant_ != OutputVariant::Fendrel || item == nullptr) {
        return;
    }
    const int id = item->id();
    // Only the crop-video item and the items with ids from kIdCropTop to kIdCropRight (inclusive)
    // open the crop dialog.
    if (id != kIdCropVideo && (id < kIdCropTop || id > kIdCropRight)) {
        return;
    }
    // The crop dialog needs a picture, so a source without video gets a message and nothing opens.
    if (!app::SourceHasVideo) {
        QMessageBox::information(this, QStringLiteral("Error"),
                                 QStringLiteral("There is no video"));
        return;
    }
    if (cropOpener_) {
        // The crop dialog is modal over this one; when it closes this dialog
        // is the program's active window again.
        cropOpener_(*this);
        Activate();
    }
}

// ---------------------------------------------------------------------------
// Hooks

void FormVideoFormat::setAcceptHandler(std::function<void(FormVideoFormat&)> handler) {
    acceptHandler_ = std::move(handler);
}

void FormVideoFormat::setNameProposer(std::function<void(FormVideoFormat&)> proposer) {
    nameProposer_ = std::move(proposer);
}

// The header comment's promise holds because GridInplaceButton checks app::SourceHasVideo before
// calling the opener.
void FormVideoFormat::setCropDialogOpener(std::function<void(FormVideoFormat&)> opener) {
    cropOpener_ = std::move(opener);
}

void FormVideoFormat::setFolderPicker(
    std::function<QString(QWidget* owner, const QString& start)> picker) {
    // Replaces the QFileDialog picker set in the constructor.
    folderPicker_ = std::move(picker);
}

}  // namespace output
