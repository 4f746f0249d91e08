#include "chart/common/server_objects.h"

namespace chart {

automation::ServerObjectCounter& ServerObjects() noexcept
{
    static automation::ServerObjectCounter objects;
    return objects;
}

} // namespace chart
