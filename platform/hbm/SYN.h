// platform/hbm/SYN.h: the console's synthesiser and sequence players, which the HOME menu starts for
// its sounds; the host menu is silent, so both only record that they were started.
#pragma once

void SYNInit();
void SEQInit();
