#pragma once

// The slider's artwork, drawn in code for one device pixel ratio. Every picture
// has its designed size in pixels at 96 dots per inch; the images hold that many
// pixels times the ratio and carry the ratio themselves.

#include <QImage>
#include <QSize>

#include "slider/kvslider.h"

namespace slider {

// The thumb's designed size in pixels: 11 x 13 (timeline), 12 x 15 (simple),
// 16 x 11 (flat).
QSize ThumbPixelSize(PictureSet set);
// The track picture's designed size in pixels.
QSize TrackPixelSize(PictureSet set);

class SliderPictures {
  public:
    SliderPictures(PictureSet set, qreal dpr);

    PictureSet Set() const { return set_; }
    qreal Dpr() const { return dpr_; }
    // Designed size of an image in pixels (its size divided by the ratio).
    QSize DesignedSize(const QImage& image) const;

    QImage track;         // the track with its groove
    QImage band;          // the selection / fill band
    QImage startMarker;   // right edge on the segment's start (timeline only drawn)
    QImage endMarker;     // left edge on the segment's end
    QImage mask;          // the thumb's mask, black inside; timeline only
    QImage face;          // the normal thumb face
    QImage pressedFace;   // the pressed thumb face; timeline only
    QImage disabledFace;  // the disabled thumb face

  private:
    void MakeTimeline();
    void MakeSimple();
    void MakeFlat();

    PictureSet set_;
    qreal dpr_;
};

}  // namespace slider
