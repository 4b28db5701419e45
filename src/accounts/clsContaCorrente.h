#pragma once
#include <QString>
#include <cstdint>

namespace db { class Connection; }

// The current-account poster (CCorrente). So far only the change of an entry's nature that the
// treasury's deposits and released responsibilities need.
class clsContaCorrente {
public:
    db::Connection* adoCC = nullptr; // not owned
    QString DescErro;

    // Flips the nature (TipoMovCC 1 responsibility <-> 0 effective) of an entry of a customer's
    // credit, a supplier's debit or of kind 3, moving the amounts it settled between the paid
    // and pending accumulators of the settled entries and its value in the entity's
    // responsibility totals. liquidar: only an entry of nature 1 qualifies and AcumRespEntidade
    // is not lowered; repor: AcumRespEntidade is not raised. Runs under one db::Transaccao on
    // adoCC (joining the caller's); false with DescErro, nothing written.
    bool AlterarNatureza(int32_t idMovCC, bool liquidar, bool repor);

private:
    bool ActualizarPagoPendente(int32_t id, double debBase, double creBase, double debMd, double creMd, int direccao);
    bool ActualizarRespEntidade(int16_t tipoEntidade, int32_t entidade, double valor, int novaNatureza, bool liquidar,
                                bool repor);
};
