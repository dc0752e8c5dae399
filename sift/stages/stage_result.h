// What a stage of the test sequence tells the sequence.
#pragma once

namespace sift {

// A failed stage has set the outcome fields of its failure (and the rejection's step code); the
// sequence hands the run to the stage's failure branch.
enum class StageResult { kPassed, kFailed };

}  // namespace sift
