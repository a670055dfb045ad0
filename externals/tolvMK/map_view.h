// The map on the screen: a drawing area of the toolkit's over the stack's window that draws the tiles, the overlays,
// the annotations with their callouts and the user's location, and turns the pointer's drags, clicks and wheel into
// moves of the map and of its annotations.
#pragma once

#include "externals/tolvMK/map_values.h"

#include <memory>

class MapViewController;

class MapView {
public:
    // None without a window to show in, as under -ui.
    static std::unique_ptr<MapView> create(MapViewController& controller);
    virtual ~MapView() = default;

    virtual void setShown(bool shown) = 0;
    virtual void setFrame(const MapFrame& frame) = 0;
    // Whether the view is on the screen, where it draws animations; a view that is not ends them at once.
    virtual bool onScreen() const = 0;
    // Something drawn has changed.
    virtual void changed() = 0;
    // An animation has begun: the view moves it on with each frame until none runs.
    virtual void animationsStarted() = 0;
    // New annotation views drop once the handlers of this turn have run.
    virtual void scheduleDrop() = 0;
};
