#include "app/DocumentWindows.h"

#include "window/SingleLineWindow.h"
#include "window/MultiLineWindow.h"

namespace DocumentWindows {

QList<QPointer<SingleLineWindow>> gIwinS{nullptr};
QList<QPointer<MultiLineWindow>> gIwinM{nullptr};
int32_t gIcntS = 0;
int32_t gIcntM = 0;
QList<std::array<int32_t, 2>> gMenuStat(kMenuStatRows, std::array<int32_t, 2>{0, 0});

void Reset()
{
    gIwinS.clear();
    gIwinS.resize(1);
    gIwinM.clear();
    gIwinM.resize(1);
    gIcntS = 0;
    gIcntM = 0;
    gMenuStat = QList<std::array<int32_t, 2>>(kMenuStatRows, std::array<int32_t, 2>{0, 0});
}

} // namespace DocumentWindows
