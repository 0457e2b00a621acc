#include "tzl_lpm_counter_net.h"

void TZL_LPM_COUNTER::korveliii_lpm_counter()
{
    if (!error_checking())
        return;
}
