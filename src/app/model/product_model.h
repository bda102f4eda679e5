#pragma once

// The product model in one include: albums, tracks, goodies and their state.
#include "model/album_model.h"
#include "model/goodie_model.h"
#include "model/product_quality.h"
#include "model/product_state.h"
#include "model/track_model.h"
