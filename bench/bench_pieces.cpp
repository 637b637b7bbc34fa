// A fold over a piece of a long text read backwards costs what the same
// fold over the piece read forwards costs: the copy of the backwards piece
// is made once for the fold, not once for each element. Each length is
// twice the one before, so a cost that grows with the square shows as four
// times the time for twice the length. The folds run on the expression
// path alone and, with a FUNCTION beside them, word by word.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "script_run.h"

namespace {

std::string foldscript(std::string_view piece, std::string_view beside) {
  return "DIMENSION Z(1)\n"
         "CHARACTER X*1\n"
         "K = ALLOCATE(Z, N)\n"
         "K = ALLOCATE(X, N)\n"
         "Z = 1\n"
         "X = 'abcdefghijklmnopqrstuvwxyz'\n"
         "GOTO 10\n"
         "FUNCTION FI(K)\n"
         "  FI = K\n"
         "END\n"
         "10 A = SUM(Z + ICHAR(" +
         std::string(piece) + "))" + std::string(beside) + "\nEND\n";
}

void runfold(benchmark::State& state, std::string_view piece, std::string_view beside) {
  const std::int64_t n = state.range(0);
  const std::string script = foldscript(piece, beside);
  for (auto _ : state) {
    if (!bench::runscript(script, n)) {
      state.SkipWithError("the script did not run to its end");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_FoldForwardPiece(benchmark::State& state) { runfold(state, "X(1:N)", ""); }
void BM_FoldBackwardPiece(benchmark::State& state) { runfold(state, "X(N:1)", ""); }
void BM_FoldForwardPieceWords(benchmark::State& state) { runfold(state, "X(1:N)", " + FI(0)"); }
void BM_FoldBackwardPieceWords(benchmark::State& state) { runfold(state, "X(N:1)", " + FI(0)"); }

BENCHMARK(BM_FoldForwardPiece)->RangeMultiplier(2)->Range(25000, 200000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FoldBackwardPiece)->RangeMultiplier(2)->Range(25000, 200000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FoldForwardPieceWords)
    ->RangeMultiplier(2)
    ->Range(25000, 200000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FoldBackwardPieceWords)
    ->RangeMultiplier(2)
    ->Range(25000, 200000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
