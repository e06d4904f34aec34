// FIPathCondition: the bracketed part of a condition, owning its sub-path and comparison value.
#include "path/FIPathNode.h"

using fi::core::FIPathNode;

FIPathCondition::FIPathCondition() : path_(std::make_unique<FIPathNode>()) {}

// The sub-path's own destructor takes its nested conditions apart without recursion.
FIPathCondition::~FIPathCondition() = default;
