/*
 * Fills Fendrel's media set with the real decoder, encoder and player from media's factories.
 */
#include "fendrel/formmain.h"

namespace fendrel {

MediaSet MediaSet::Real() {
    MediaSet m;
    m.decoder = media::CreateDecoder();
    m.encoder = media::CreateEncoder();
    m.player = media::CreatePlayer();
    return m;
}

}  // namespace fendrel
