// The start-up of the executables whose tests make document windows or the application: the menu
// bar gets its tables as the program's start-up hands them, before any test asks for the bar.
#include "app/App.h"

namespace testsupport {
void startUp()
{
    App::handMenuTables();
}
} // namespace testsupport
