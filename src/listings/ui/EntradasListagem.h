#pragma once
#include "listings/ConfiguracaoListagem.h"

#include <QWidget>
#include <vector>

// The values typed into a listing's parameter fields (date boxes, value lists, text and number
// boxes, made for its markers in their order), as the markers take them; a field that is not
// there counts as empty.
std::vector<ConfiguracaoListagem::Valor> ValoresEntradasListagem(const std::vector<QWidget*>& entradas, size_t campos);
