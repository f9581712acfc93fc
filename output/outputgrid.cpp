/*
 * Builds the output dialog's property grid and keeps its typed values well formed after each edit.
 * BuildPropertyGrid makes three categories, fills them through AddItem from ItemSpec records, adds
 * the crop, flip and rotate items only for the Fendrel variant, and returns the item pointers in
 * an OutputGridItems the caller keeps. GridValueChanged takes those pointers back after an item
 * changes: it shows, hides or unlocks dependent items by id, trims and defaults the changed typed
 * value, then calls ValidateGridValues, which resets each malformed bit rate, sample rate, frame
 * rate or aspect to "Auto". Ids drive the Remove Audio and Crop Video rules, while captions pick
 * the margin and rotate rules.
 */
#include "output/outputgrid.h"

#include <QStringList>
#include <functional>

#include "output/outputrules.h"

namespace output {

using platform::PropertyGridItem;
using platform::PropertyKind;

namespace {

// The fallback for emptied or rejected typed values, and the Channels entry with enum value 0.
// ValidateItem never tests it against a rule, so "Auto" always stands.
const QString kAuto = QStringLiteral("Auto");

// Filled positionally by the brace lists in BuildPropertyGrid, so the field order here must match
// every one of those lists.
struct ItemSpec {
    PropertyKind kind;
    const char* caption;
    const char* value;
    const char* description;  // null: none
    int flags;                // -1: not set
    int id;                   // 0: none
    // Choices offered for the item, added in this order.
    QStringList values;
};

// Creates the child with its caption and start value, then applies only the optional parts the
// spec sets: a non-null description, non-negative flags, a non-zero id. Every YesNo item is shown
// as a checkbox. Caption and value are read as Latin-1.
PropertyGridItem* AddItem(PropertyGridItem* parent, const ItemSpec& spec) {
    PropertyGridItem* item = parent->addChild(spec.kind, QString::fromLatin1(spec.caption),
                                              QString::fromLatin1(spec.value));
    if (spec.description != nullptr) {
        item->setDescription(QString::fromLatin1(spec.description));
    }
    if (spec.flags >= 0) {
        item->setFlags(spec.flags);
    }
    for (const QString& v : spec.values) {
        item->addValue(v);
    }
    if (spec.id != 0) {
        item->setId(spec.id);
    }
    if (spec.kind == PropertyKind::YesNo) {
        item->setCheckBoxStyle(true);
    }
    return item;
}

// GridValueChanged uses these captions to give the crop margins a "0" default and the
// absolute-value rule, so renaming a margin in BuildPropertyGrid silently drops both rules for it.
bool IsMarginCaption(const QString& caption) {
    return caption == QLatin1String("Top") || caption == QLatin1String("Bottom") ||
           caption == QLatin1String("Left") || caption == QLatin1String("Right");
}

// A null item is skipped. Any value other than "Auto" that fails `passes` is replaced, e.g. "12x"
// in Audio Bitrate becomes "Auto".
void ValidateItem(PropertyGridItem* item, const std::function<bool(const QString&)>& passes) {
    if (item == nullptr) {
        return;
    }
    const QString v = item->value();
    if (v != kAuto && !passes(v)) {
        item->setValue(kAuto);
    }
}

}  // namespace

OutputGridItems BuildPropertyGrid(platform::PropertyGrid& grid, OutputVariant variant) {
    // Only the Fendrel variant gets the crop, flip and rotate items; otherwise their pointers stay
    // null and GridValueChanged checks them before use.
    const bool cutter = variant == OutputVariant::Fendrel;
    OutputGridItems g;
    grid.setHelpVisible(true);

    g.CategoryOutputFile = grid.addCategory(QStringLiteral("Output File"));
    g.CategoryVideo = grid.addCategory(QStringLiteral("Video Settings"));
    g.CategoryAudio = grid.addCategory(QStringLiteral("Audio Settings"));

    g.ItemFileExtension = AddItem(
        g.CategoryOutputFile, {PropertyKind::Text, "Filename Extension", "", nullptr, -1, 0, {}});
    g.ItemFileExtension->setReadOnly(true);

    // Every listed choice besides "Auto" is digits ending in "k", so each one passes IsBitrateText
    // in ValidateGridValues.
    g.ItemVideoBitrate =
        AddItem(g.CategoryVideo,
                {PropertyKind::Text,
                 "Video Bitrate",
                 "Auto",
                 "Set the video bit rate in bps (Bit Per Second)",
                 5,
                 0,
                 {"Auto",  "64k",   "96k",   "128k",  "160k",  "192k",  "256k",  "320k",
                  "384k",  "448k",  "512k",  "640k",  "768k",  "1000k", "1200k", "1500k",
                  "1800k", "2000k", "2200k", "2500k", "2800k", "3000k", "3500k", "4000k"}});
    // "23.97" and "29.97" use a decimal point; IsNumberText falls back to the C locale, so they
    // survive validation even where the locale writes a comma.
    g.ItemFrameRate = AddItem(
        g.CategoryVideo,
        {PropertyKind::Text,
         "Frame Rate (FPS)",
         "Auto",
         "Set how many frames should be displayed per second. Higher frame rate increases the "
         "smoothness when played back",
         5,
         0,
         {"Auto", "10", "12", "15", "20", "23.97", "24", "25", "29.97", "30", "50", "60"}});
    g.ItemAspectRate =
        AddItem(g.CategoryVideo,
                {PropertyKind::Text,
                 "Aspect Rate",
                 "Auto",
                 "Set width to height ratio according to the screen aspect of your playback device",
                 5,
                 0,
                 {"Auto", "4:3", "16:9"}});
    if (cutter) {
        g.ItemCropVideo = AddItem(g.CategoryVideo, {PropertyKind::YesNo,
                                                    "Crop Video",
                                                    "False",
                                                    "Crop the input video",
                                                    2,
                                                    kIdCropVideo,
                                                    {}});
        // Each margin starts at "0" and stays read-only until Crop Video is checked, when
        // GridValueChanged unlocks it; its id tells the four apart.
        auto side = [&](const char* caption, int id) {
            PropertyGridItem* item =
                AddItem(g.ItemCropVideo, {PropertyKind::Number, caption, "0", nullptr, 3, id, {}});
            item->setReadOnly(true);
            return item;
        };
        g.ItemCropTop = side("Top", kIdCropTop);
        g.ItemCropBottom = side("Bottom", kIdCropBottom);
        g.ItemCropLeft = side("Left", kIdCropLeft);
        g.ItemCropRight = side("Right", kIdCropRight);
        g.ItemVerticalFlip = AddItem(g.CategoryVideo, {PropertyKind::YesNo,
                                                       "Vertically Flip",
                                                       "False",
                                                       "Flip the input video vertically",
                                                       -1,
                                                       0,
                                                       {}});
        g.ItemHorizontalFlip = AddItem(g.CategoryVideo, {PropertyKind::YesNo,
                                                         "Horizontally Flip",
                                                         "False",
                                                         "Flip the input video horizontally",
                                                         -1,
                                                         0,
                                                         {}});
        // Typed values here pass through RotationInRange in GridValueChanged, so anything outside
        // -270..270 turns into "0".
        g.ItemRotate =
            AddItem(g.CategoryVideo,
                    {PropertyKind::Number,
                     "Rotate",
                     "0",
                     "Rotate the video xx degrees clockwise. Valid number is from -270 to 270",
                     5,
                     0,
                     {"-90", "90"}});
    }
    g.ItemAudioBitrate =
        AddItem(g.CategoryAudio, {PropertyKind::Text,
                                  "Audio Bitrate",
                                  "Auto",
                                  "Set the audio bitrate in bps(Bit Per Second)",
                                  5,
                                  0,
                                  {"Auto", "32k", "40k", "48k", "56k", "64k", "80k", "96k", "112k",
                                   "128k", "160k", "192k", "224k", "256k", "320k"}});
    g.ItemSampleRate = AddItem(
        g.CategoryAudio, {PropertyKind::Text,
                          "Sample Rate",
                          "Auto",
                          "Set the audio sampling frequency (the number of samples per second)",
                          5,
                          0,
                          {"Auto", "8000", "11025", "16000", "22050", "32000", "44100", "48000"}});

    // Built without AddItem because its choices carry enum data 0, 1 and 2; setEnumValue(0) starts
    // it on "Auto". Only the cutter gets the drop-down flag.
    g.ItemChannels =
        g.CategoryAudio->addChild(PropertyKind::Enumeration, QStringLiteral("Channels"));
    g.ItemChannels->setDescription(
        QStringLiteral("Set number of audio channels. 1 - Mono, 2 - Stereo"));
    if (cutter) {
        g.ItemChannels->setFlags(platform::kPropertyDropDown);
    }
    g.ItemChannels->addValue(kAuto, 0);
    g.ItemChannels->addValue(QStringLiteral("1"), 1);
    g.ItemChannels->addValue(QStringLiteral("2"), 2);
    g.ItemChannels->setEnumValue(0);

    // GridValueChanged finds this item by kIdRemoveAudio, not by caption.
    g.ItemRemoveAudio =
        AddItem(g.CategoryAudio,
                {PropertyKind::YesNo, "Remove Audio", "False", nullptr, -1, kIdRemoveAudio, {}});

    // The selection ends on the Video Settings category, as the last of these.
    for (PropertyGridItem* item :
         {g.ItemFileExtension, g.ItemAspectRate, g.ItemChannels, g.CategoryVideo}) {
        item->select();
    }
    return g;
}

void GridValueChanged(const OutputGridItems& g, PropertyGridItem* item, OutputVariant variant,
                      const QLocale& locale) {
    // A null item has nothing to react to, and validation is skipped as well.
    if (item == nullptr) {
        return;
    }
    const bool cutter = variant == OutputVariant::Fendrel;

    // Runs in both variants: the three audio items are hidden while Remove Audio is checked and
    // shown again once it is cleared.
    if (item->id() == kIdRemoveAudio) {
        const bool hide = item->isChecked();
        for (PropertyGridItem* audio : {g.ItemAudioBitrate, g.ItemSampleRate, g.ItemChannels}) {
            if (audio != nullptr) {
                audio->setHidden(hide);
            }
        }
    }

    // The margins are editable only while Crop Video is checked; checking also expands the item
    // and selects Top, clearing collapses it.
    if (cutter && item->id() == kIdCropVideo) {
        const bool on = item->isChecked();
        for (PropertyGridItem* side :
             {g.ItemCropTop, g.ItemCropBottom, g.ItemCropLeft, g.ItemCropRight}) {
            if (side != nullptr) {
                side->setReadOnly(!on);
            }
        }
        if (on) {
            item->setExpanded(true);
            if (g.ItemCropTop != nullptr) {
                g.ItemCropTop->select();
            }
        } else {
            item->setExpanded(false);
        }
    }

    // Typed values: trimmed, an emptied one gets its default.
    if (item->kind() == PropertyKind::Text || item->kind() == PropertyKind::Number) {
        QString v = item->value().trimmed();
        const QString& caption = item->caption();
        if (v.isEmpty()) {
            // On the cutter an emptied margin or Rotate gets "0"; every other typed item, in
            // either variant, gets "Auto".
            const bool zeroDefault =
                cutter && (IsMarginCaption(caption) || caption == QLatin1String("Rotate"));
            v = zeroDefault ? QStringLiteral("0") : kAuto;
        }
        // Margins and Rotate are corrected after the default is chosen: "-12" becomes "12", and a
        // Rotate of "300" becomes "0".
        if (cutter && IsMarginCaption(caption)) {
            v = AbsoluteMargin(v);
        } else if (cutter && caption == QLatin1String("Rotate")) {
            v = RotationInRange(v);
        }
        // The value is written back only when the text differs, so an unchanged item is not
        // rewritten.
        if (v != item->value()) {
            item->setValue(v);
        }
    }

    // Checks every typed item, not just the edited one, on each change.
    ValidateGridValues(g, locale);
}

// Each item is checked on its own, so the order does not matter. Sample rate must be bare digits,
// so "44.1k" becomes "Auto"; the frame rate is read under `locale`.
void ValidateGridValues(const OutputGridItems& g, const QLocale& locale) {
    ValidateItem(g.ItemVideoBitrate, IsBitrateText);
    ValidateItem(g.ItemAudioBitrate, IsBitrateText);
    ValidateItem(g.ItemSampleRate, IsDigitsOnly);
    ValidateItem(g.ItemFrameRate, [&](const QString& v) { return IsNumberText(v, locale); });
    ValidateItem(g.ItemAspectRate, IsAspectText);
}

}  // namespace output
