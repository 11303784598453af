// The worker thread's life: the whole magazine from the opening to the closing cover.
#pragma once

void RunMagazine();
