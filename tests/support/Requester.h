#pragma once

#include <string>
#include <thread>
#include <vector>

#include "engine/base/Ref.h"

namespace testing_host {

/// A requester that remembers every answer it receives, and on which thread. Like the scenes, it
/// does nothing about the pending slot when it goes.
class Requester : public engine::Ref {
public:
    struct Answer {
        int tag;
        std::string value;
        std::thread::id thread;
    };
    void onAnswer(int tag, const char* value) { answers.push_back({tag, value, std::this_thread::get_id()}); }
    std::vector<Answer> answers;
};

}  // namespace testing_host
