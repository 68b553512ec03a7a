// tovasi-coverage: makes the offline coverage caches of a colouring page.
//
//   tovasi-coverage area REGION.png OUTPUT.json [--width N] [--ratio R] [--texture RESOURCE]
//       the region grid of a page (an AreaColorSample asset): the region texture scanned on a
//       grid N cells wide (50 unless given) and floor(N x R) rows (R: the page's height over
//       width unless given), with the sampler of the game, cells grouped by colour.
//   tovasi-coverage repair REGION.png OUTPUT.json --pigments P0,P1,... [--width N] [--ratio R]
//       the node layout of a repair painting (a RepairPaintPreprocessData asset): one overlay per
//       pigment, the greys that cover the most cells in ascending grey order, 160 wide unless
//       given; overlay i must be painted with pigment number Pi. --page RESOURCE names the page
//       the painting paints on.
//   tovasi-coverage kitchen REGION.png OUTPUT.json --id ID --pigments P0,... [--page RESOURCE] ...
//       the same layout as one stage setting of a kitchen painting (a KitchenPaintPreprocessData
//       asset): added to OUTPUT under ID, or replacing the entry of that ID when OUTPUT holds one.
//
// The caches depend on the grid size: the game compares grids cell by cell, so a cache must be
// made with the width and ratio the puzzle scans with.

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/render/TextureIO.h"
#include "platform/serial/Json.h"
#include "puzzles/coverage/AreaColorSample.h"
#include "puzzles/coverage/AreaColorSampler.h"
#include "puzzles/coverage/PuzzlePaintHelper.h"
#include "puzzles/coverage/RepairPaintSampler.h"

using namespace Tovasi::Puzzles;

namespace {

int Usage() {
    std::cerr << "usage: tovasi-coverage area REGION.png OUTPUT.json [--width N] [--ratio R] [--texture RESOURCE]\n"
                 "       tovasi-coverage repair REGION.png OUTPUT.json --pigments P0,P1,... [--width N] [--ratio R]"
                 " [--page RESOURCE]\n"
                 "       tovasi-coverage kitchen REGION.png OUTPUT.json --id ID --pigments P0,... [--width N] [--ratio R]"
                 " [--page RESOURCE]\n";
    return 2;
}

bool WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text << "\n";
    return bool(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return Usage();
    const std::string mode = argv[1], input = argv[2], output = argv[3];
    const bool nodeLayout = mode == "repair" || mode == "kitchen";
    int width = nodeLayout ? 160 : 50;
    float ratio = -1;
    std::string textureResource, pigmentList, pageResource, id;
    for (int i = 4; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--width" && i + 1 < argc)
            width = std::atoi(argv[++i]);
        else if (a == "--ratio" && i + 1 < argc)
            ratio = std::strtof(argv[++i], nullptr);
        else if (a == "--texture" && i + 1 < argc)
            textureResource = argv[++i];
        else if (a == "--pigments" && i + 1 < argc)
            pigmentList = argv[++i];
        else if (a == "--page" && i + 1 < argc)
            pageResource = argv[++i];
        else if (a == "--id" && i + 1 < argc)
            id = argv[++i];
        else
            return Usage();
    }
    if ((mode != "area" && !nodeLayout) || width <= 0 || (mode == "kitchen" && id.empty())) return Usage();
    auto texture = Platform::TextureIO::LoadFile(input);
    if (!texture || texture->Width() <= 0) {
        std::cerr << "tovasi-coverage: cannot read " << input << "\n";
        return 1;
    }
    if (ratio <= 0) ratio = float(texture->Height()) / float(texture->Width());
    const int height = GridRows(width, ratio);
    const std::vector<Platform::Color> grid = ScanGrid(*texture, width, height);

    Platform::Json j;
    if (mode == "area") {
        AreaColorSample sample(nullptr, grid, width, AreaColorSampler::DEFAULT_VSAMPLES);
        sample.SetTexturePath(textureResource);
        j = Platform::JsonUtility::ToJsonValue(sample);
        j["$type"] = "Tovasi.Puzzles.AreaColorSample";
    } else {
        std::vector<int> pigments;
        std::stringstream list(pigmentList);
        for (std::string item; std::getline(list, item, ',');) pigments.push_back(std::atoi(item.c_str()));
        if (pigments.empty()) return Usage();
        if (grid.size() > std::size_t(RepairPaintSamplerCache::MAX_NODES)) {
            std::cerr << "tovasi-coverage: " << grid.size() << " nodes do not fit the 16-bit layout\n";
            return 1;
        }
        // The overlays are the greys that cover the most cells (one per pigment), taken in
        // ascending grey order; cells on their borders sample blends of two greys and belong to
        // the overlay whose grey they are near, or to none.
        std::vector<ColorList> colours;
        for (std::size_t i = 0; i < grid.size(); ++i) {
            if (grid[i].a < 0.1f) continue;
            ColorList* match = nullptr;
            for (auto& c : colours)
                if (PuzzlePaintHelper::ColorRGBEqual(c.Color, grid[i])) match = &c;
            if (!match) {
                colours.push_back({grid[i], {}});
                match = &colours.back();
            }
            match->IndexCollection.push_back(int(i));
        }
        std::stable_sort(colours.begin(), colours.end(), [](const ColorList& a, const ColorList& b) {
            return a.IndexCollection.size() > b.IndexCollection.size();
        });
        if (colours.size() > pigments.size()) colours.resize(pigments.size());
        std::stable_sort(colours.begin(), colours.end(),
                         [](const ColorList& a, const ColorList& b) { return a.Color.r < b.Color.r; });
        std::vector<RepairPaintNode> nodes(grid.size());
        std::vector<int> counts(pigments.size(), 0);
        for (std::size_t i = 0; i < grid.size(); ++i) {
            if (grid[i].a < 0.1f) continue;
            for (std::size_t g = 0; g < colours.size(); ++g) {
                if (!PuzzlePaintHelper::ColorRGBEqualLease(colours[g].Color, grid[i])) continue;
                nodes[i].RegionIndex = int8_t(g);
                nodes[i].PrerenColor = int8_t(pigments[g]);
                ++counts[g];
                break;
            }
        }
        const RepairPaintSamplerCache layout = RepairPaintSamplerCache::FromNodes(nodes, counts);
        if (mode == "repair") {
            RepairPaintPreprocessData data;
            data.SamplerCache = layout;
            data.PageConfig = pageResource;
            j = Platform::JsonUtility::ToJsonValue(data);
            j["$type"] = "Tovasi.Puzzles.RepairPaintPreprocessData";
        } else {
            // One entry per stage setting: an existing output keeps its other entries.
            KitchenPaintPreprocessData data;
            if (std::ifstream in(output, std::ios::binary); in) {
                std::stringstream text;
                text << in.rdbuf();
                if (!Platform::JsonUtility::FromJsonOverwrite(text.str(), data))
                    std::cerr << "tovasi-coverage: " << output << " is not a kitchen layout; written anew\n";
            }
            std::erase_if(data.SamplerDatas, [&](const SamplerCacheData& e) { return e.RegionPaintId == id; });
            data.AddSampleData({id, layout});
            if (!pageResource.empty()) data.PageConfig = pageResource;
            j = Platform::JsonUtility::ToJsonValue(data);
            j["$type"] = "Tovasi.Puzzles.KitchenPaintPreprocessData";
        }
    }
    if (!WriteFile(output, j.dump())) {
        std::cerr << "tovasi-coverage: cannot write " << output << "\n";
        return 1;
    }
    std::cout << "tovasi-coverage: " << width << " x " << height << " grid written to " << output << "\n";
    return 0;
}
