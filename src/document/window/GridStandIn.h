#pragma once
// Stand-ins for a grid and a header: the state the window reads of them, with no drawing.
#include <QWidget>
#include <cstdint>

struct GridStandIn : QWidget {
    int32_t columns = 1;
    int32_t rows = 0;
    int32_t heading = -1;
    int32_t drawMode = 0;
    bool autoHide = true;
};

struct HeaderStandIn : QWidget {
    bool Column = false;
    int32_t BgImage = 0;
};
