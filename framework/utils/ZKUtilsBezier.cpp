// Bézier paths kept in property lists: "points" holds records of an anchor and its entering and
// leaving handles, "curves" lists the records each curve passes through.
#include <cmath>
#include <vector>

#include "engine/actions/ActionInstants.h"
#include "engine/actions/ActionTransform.h"
#include "engine/base/Log.h"
#include "engine/base/StringUtils.h"
#include "engine/base/Values.h"
#include "engine/data/PListReader.h"
#include "framework/utils/ZKUtils.h"

using namespace engine;

namespace {

struct PointRecord {
    Vec2 anchor, in, out;
};

PointRecord parseRecord(const std::string& text) {
    PointRecord record;
    size_t first = text.find('|');
    size_t second = first == std::string::npos ? std::string::npos : text.find('|', first + 1);
    ZKUtils::parsePositionString(text.substr(0, first), record.anchor.x, record.anchor.y);
    if (first != std::string::npos)
        ZKUtils::parsePositionString(
            text.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1),
            record.in.x, record.in.y);
    if (second != std::string::npos)
        ZKUtils::parsePositionString(text.substr(second + 1), record.out.x, record.out.y);
    return record;
}

/// Every number of the record finite and within the file range.
bool inRange(const PointRecord& r) {
    for (float v : {r.anchor.x, r.anchor.y, r.in.x, r.in.y, r.out.x, r.out.y})
        if (!(std::fabs(v) <= MAX_FILE_NUMBER)) return false;  // NaN too
    return true;
}

const std::string& textOf(Ref* object) {
    static const std::string empty;
    auto* text = dynamic_cast<String*>(object);
    return text ? text->getText() : empty;
}

}  // namespace

Array* ZKUtils::readBezierActionPlist(const char* file, float duration, bool closed) {
    Array* result = Array::create();
    if (!file) return result;
    Dictionary* root = PListReader::dictionaryFromFile(file);
    if (!root) return result;

    std::vector<PointRecord> records;
    if (Array* points = root->arrayForKey("points"))
        for (Ref* point : *points) {
            // A point out of range stays in its place, so that the curves' indices still hold, at (0, 0).
            records.push_back(parseRecord(textOf(point)));
            if (!inRange(records.back())) {
                log::warn("ZKUtils", "%s: point %zu \"%s\" is out of range, read as (0, 0)", file,
                          records.size() - 1, textOf(point).c_str());
                records.back() = PointRecord();
            }
        }
    const int count = static_cast<int>(records.size());

    Array* curves = root->arrayForKey("curves");
    if (!curves) return result;
    for (Ref* curve : *curves) {
        std::vector<int> indices;
        parseIntString(textOf(curve), indices);
        if (indices.empty()) continue;
        if (indices[0] < 0 || indices[0] >= count) {
            log::warn("ZKUtils", "%s: curve starts at point %d of %d, skipped", file, indices[0], count);
            continue;
        }
        Array* actions = Array::create();
        actions->addObject(Place::create(records[static_cast<size_t>(indices[0])].anchor));
        for (size_t k = 1; k < indices.size(); ++k) {
            int i = indices[k];
            // Each move leaves the record before it in the file, so that one must exist too.
            if (i < 1 || i >= count) {
                log::warn("ZKUtils", "%s: point %d of %d out of range, move skipped", file, i, count);
                continue;
            }
            const PointRecord& from = records[static_cast<size_t>(i - 1)];
            const PointRecord& to = records[static_cast<size_t>(i)];
            actions->addObject(BezierTo::create(duration, from.out, to.in, to.anchor));
        }
        if (closed) {
            actions->removeObjectAtIndex(actions->count() - 1);
            actions->addObject(
                BezierTo::create(duration, records.back().out, records[0].in, records[0].anchor));
        }
        result->addObject(actions);
    }
    return result;
}
