// A fold over a piece of a long text read backwards costs what the same
// fold over the piece read forwards costs: the copy of the backwards piece
// is made once for the fold, not once for each element. Each length is
// twice the one before, so a cost that grows with the square shows as four
// times the time for twice the length. The folds run on the expression
// path alone and, with a FUNCTION beside them, word by word. The same
// folds over a backwards piece of the lowest text, whose copy grows the
// character store and so moves that text, still copy it once ("copies"
// counts the copies of one run); with a FUNCTION inside the fold each
// element copies its piece and gives the copy back before the next.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "exec/operands.h"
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

// N elements over a backwards piece of X, the first text of the script, of
// 300,000 characters: more than the store has room for beside it.
std::string lowestscript(std::string_view inside, std::string_view beside) {
  return "DIMENSION Z(1)\n"
         "CHARACTER X*300000\n"
         "K = ALLOCATE(Z, N)\n"
         "Z = 1\n"
         "X(300000:300000) = 'z'\n"
         "GOTO 10\n"
         "FUNCTION FI(K)\n"
         "  FI = K\n"
         "END\n"
         "10 A = SUM(Z + ICHAR(X(300000:1))" +
         std::string(inside) + ")" + std::string(beside) + "\nEND\n";
}

void runscript(benchmark::State& state, const std::string& script) {
  const std::int64_t n = state.range(0);
  const std::uint64_t copies = exec::backcopies;
  for (auto _ : state) {
    if (!bench::runscript(script, n)) {
      state.SkipWithError("the script did not run to its end");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["copies"] = static_cast<double>(exec::backcopies - copies) /
                             static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
}

void runfold(benchmark::State& state, std::string_view piece, std::string_view beside) {
  runscript(state, foldscript(piece, beside));
}

void BM_FoldForwardPiece(benchmark::State& state) { runfold(state, "X(1:N)", ""); }
void BM_FoldBackwardPiece(benchmark::State& state) { runfold(state, "X(N:1)", ""); }
void BM_FoldForwardPieceWords(benchmark::State& state) { runfold(state, "X(1:N)", " + FI(0)"); }
void BM_FoldBackwardPieceWords(benchmark::State& state) { runfold(state, "X(N:1)", " + FI(0)"); }

void BM_FoldLowestTextPiece(benchmark::State& state) { runscript(state, lowestscript("", "")); }
void BM_FoldLowestTextPieceWords(benchmark::State& state) {
  runscript(state, lowestscript("", " + FI(0)"));
}
// (Each element copies 300,000 characters: fewer elements.)
void BM_FoldLowestTextPieceFunctionInside(benchmark::State& state) {
  runscript(state, lowestscript(" + FI(0)", ""));
}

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

BENCHMARK(BM_FoldLowestTextPiece)
    ->RangeMultiplier(2)
    ->Range(2048, 16384)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FoldLowestTextPieceWords)
    ->RangeMultiplier(2)
    ->Range(2048, 16384)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FoldLowestTextPieceFunctionInside)
    ->RangeMultiplier(2)
    ->Range(64, 512)
    ->Unit(benchmark::kMillisecond);

}  // namespace
