// The object module's scene work at 1k and 5k objects, each beside a linear-scan baseline
// run on the same data: hit testing (a forward scan of the whole draw order), draw-order
// insertion (a sorted list walked from the front) and dirty-rectangle merging (an unbounded
// list scanned in full).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <climits>
#include <list>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/entity/entity.h"
#include "engine/core/gamecore/game_core.h"
#include "engine/core/objmod/dirty_rects.h"
#include "engine/core/objmod/object_module.h"

namespace {

// N input-enabled objects scattered over an 800 x 600 view, a quarter of them turned.
struct Scene {
  explicit Scene(int count) {
    module = new CObjectModule;
    core.LoadModule(module, 1, 0);
    module->SetViewCenter(400, 300);
    module->SetViewSize(800, 600);
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int i = 0; i < count; ++i) {
      CEntity* e = module->CreateEntity(nullptr);
      e->SetSize(10 + unit(rng) * 50, 10 + unit(rng) * 50);
      e->SetPosition(unit(rng) * 800, unit(rng) * 600);
      e->SetZ(unit(rng) * 1000);
      e->SetLayer(i % 10 == 0 ? 1 : 0);
      if (i % 4 == 0) e->SetAngle(unit(rng) * 360);
      e->EnableInput(1);
      e->Show();
      e->Redraw();
      objects.push_back(e);
    }
  }
  // The objects in draw order (layer, z, id), as a scan from the front meets them.
  std::vector<CEntity*> DrawOrder() const {
    std::vector<CEntity*> order = objects;
    std::sort(order.begin(), order.end(), [](CEntity* a, CEntity* b) {
      if (a->GetLayer() != b->GetLayer()) return a->GetLayer() < b->GetLayer();
      if (a->GetZ() != b->GetZ()) return a->GetZ() < b->GetZ();
      return a->GetId() < b->GetId();
    });
    return order;
  }

  GameCore core;
  CObjectModule* module = nullptr;
  std::vector<CEntity*> objects;
};

std::vector<std::pair<int, int>> Points(size_t n) {
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> x(0, 799), y(0, 599);
  std::vector<std::pair<int, int>> points(n);
  for (auto& p : points) p = {x(rng), y(rng)};
  return points;
}

void BM_HitTest(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)));
  const auto points = Points(1024);
  size_t i = 0;
  for (auto _ : state) {
    const auto [x, y] = points[i++ % points.size()];
    benchmark::DoNotOptimize(scene.module->HitTest(x, y));
  }
}

void BM_HitTestLinearScan(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)));
  const std::vector<CEntity*> order = scene.DrawOrder();
  const auto points = Points(1024);
  size_t i = 0;
  for (auto _ : state) {
    const auto [x, y] = points[i++ % points.size()];
    CEntity* best = nullptr;
    unsigned best_layer = 0;
    double best_depth = CObjectModule::kDefaultHitTestFloor;
    for (CEntity* e : order) {
      if (!e->IsInputEnabled() || e->HasBody() || e->HitTest(x, y) != 1) continue;
      if (e->GetLayer() > best_layer ||
          (e->GetLayer() == best_layer && e->GetDrawZ() > best_depth)) {
        best = e;
        best_layer = e->GetLayer();
        best_depth = e->GetDrawZ();
      }
    }
    benchmark::DoNotOptimize(best);
  }
}

std::vector<double> Depths(size_t n) {
  std::mt19937 rng(13);
  std::uniform_real_distribution<double> z(0, 1000);
  std::vector<double> depths(n);
  for (double& d : depths) d = z(rng);
  return depths;
}

// A new depth for one object and its Redraw: the module takes it out of the draw order and
// puts it back in its place.
void BM_DrawListInsert(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)));
  const auto depths = Depths(4096);
  size_t i = 0;
  for (auto _ : state) {
    CEntity* e = scene.objects[i % scene.objects.size()];
    e->SetZ(depths[i++ % depths.size()]);
    e->Redraw();
  }
}

void BM_DrawListInsertLinearScan(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)));
  struct Key {
    unsigned layer;
    double z;
    int id;
  };
  std::list<Key> list;
  std::vector<std::list<Key>::iterator> where(scene.objects.size());
  const auto insert = [&](const Key& k) {
    auto it = list.begin();
    while (it != list.end() && (it->layer < k.layer || (it->layer == k.layer && it->z < k.z) ||
                                (it->layer == k.layer && it->z == k.z && it->id < k.id))) {
      ++it;
    }
    return list.insert(it, k);
  };
  for (size_t n = 0; n < scene.objects.size(); ++n) {
    CEntity* e = scene.objects[n];
    where[n] = insert({e->GetLayer(), e->GetZ(), e->GetId()});
  }
  const auto depths = Depths(4096);
  DirtyRectList dirty;  // the module's dirty-rectangle work, done the same way
  const RECT view{0, 0, 800, 600};
  size_t i = 0;
  for (auto _ : state) {
    const size_t n = i % scene.objects.size();
    CEntity* e = scene.objects[n];
    e->SetZ(depths[i++ % depths.size()]);
    dirty.Add(GetStateBounds(e->GetState()), view);
    list.erase(where[n]);
    where[n] = insert({e->GetLayer(), e->GetZ(), e->GetId()});
  }
}

std::vector<RECT> ObjectRects(size_t n) {
  std::mt19937 rng(17);
  std::uniform_int_distribution<int> x(0, 780), y(0, 580), size(4, 20);
  std::vector<RECT> rects(n);
  for (RECT& r : rects) {
    r.left = x(rng);
    r.top = y(rng);
    r.right = r.left + size(rng);
    r.bottom = r.top + size(rng);
  }
  return rects;
}

// One frame's dirt: every object's area added to the list.
void MergeFrame(benchmark::State& state, size_t cap) {
  const std::vector<RECT> rects = ObjectRects(static_cast<size_t>(state.range(0)));
  const RECT view{0, 0, 800, 600};
  for (auto _ : state) {
    DirtyRectList list(cap);
    for (const RECT& r : rects) list.Add(r, view);
    benchmark::DoNotOptimize(list.Size());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_DirtyMerge(benchmark::State& state) { MergeFrame(state, DirtyRectList::kDefaultCap); }
void BM_DirtyMergeLinearScan(benchmark::State& state) { MergeFrame(state, SIZE_MAX); }

}  // namespace

BENCHMARK(BM_HitTest)->Arg(1000)->Arg(5000);
BENCHMARK(BM_HitTestLinearScan)->Arg(1000)->Arg(5000);
BENCHMARK(BM_DrawListInsert)->Arg(1000)->Arg(5000);
BENCHMARK(BM_DrawListInsertLinearScan)->Arg(1000)->Arg(5000);
BENCHMARK(BM_DirtyMerge)->Arg(1000)->Arg(5000);
BENCHMARK(BM_DirtyMergeLinearScan)->Arg(1000)->Arg(5000);

BENCHMARK_MAIN();
