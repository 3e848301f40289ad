#pragma once
// Seams of the layer for tests only: nothing of the program calls these.

namespace platform::test {

// Empties the decimal-mark cache so the next platform::DecimalMark() reads
// the regional setting again (the program reads it once per run).
void ResetDecimalMarkCache();

} // namespace platform::test
