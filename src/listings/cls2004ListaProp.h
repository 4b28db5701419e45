#pragma once
// The listing header lives with the rest of the listing-definition model.
#include "listings/model/cls2004ListaProp.h"
