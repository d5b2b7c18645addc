#pragma once

class ZKLayer;

/// A snowman dressed by a fixed recipe for each model, built the way the decoration scene leaves it
/// for the show scene: the model layer holding the shadow and the snowman layer with its body,
/// eyes, nose, mouth, scarf and hat. It lets the show scene be started on its own.
namespace ShowStandIn {

/// The model layer of model `model` (1 to 4), autoreleased; null when its body picture is missing.
ZKLayer* dressedModel(int model);

}  // namespace ShowStandIn
