#pragma once
#include <QString>

namespace config {

// Something a settings load told and went past: the error dialog's text, the failure's number
// and its own words (MostraAvisosLeitura, config/ui/AvisosConfig.h, shows them).
struct AvisoLeitura {
    QString texto;
    long numero = 0;
    QString descricao;
};

} // namespace config
