#pragma once

// The number of processors the kernel reports, asked once and kept for the
// life of the process; never less than 1.
int GetProcessorCount();
