#pragma once
#include "accounts/clsDadosTes.h"
#include "platform/Currency.h"
#include "platform/Resultado.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace db { class Connection; }

// The payment lines of one document, in order, with a current line; never empty (created
// with one empty line). Lines are numbered from 1. Writers: ClearPag; for payment i, AddPag
// when CountPag < i, then setIndexPag(i) and fill Dados(); at the end LancaTesouraria and,
// where needed, the withholding data and IdClasseCC. Readers select each line with
// setIndexPag and read Dados(). New lines carry the working date (the open till session's).
class clsPagamento {
public:
    clsPagamento();

    bool LancaTesouraria = false;   // the lines are to be posted to the treasury
    int32_t IdClasseCC = 0;         // current-account class of the document's entry
    int32_t TipoRetencao = 0;
    Currency ValorReter;

    int16_t CountPag() const { return int16_t(linhas_.size()); }
    int16_t IndexPag() const { return index_; }
    // Selects line n; a number outside 1..CountPag is ignored.
    void setIndexPag(int n);
    // The current line itself: writing its fields changes the line.
    clsDadosTes& Dados() { return *linhas_[size_t(index_ - 1)]; }
    const clsDadosTes& Dados() const { return *linhas_[size_t(index_ - 1)]; }
    // Puts a copy of the given record in the current line's place.
    void setDados(const clsDadosTes& d) { *linhas_[size_t(index_ - 1)] = d; }
    // Line n, clamped to 1..CountPag.
    clsDadosTes& Pagamento(int n);
    // Appends one reset line without selecting it. A list of 32,767 lines is full: refused and
    // nothing added (the caller stops: a line written over the last one would lose its money).
    platform::Resultado AddPag();
    // Back to one reset line, index 1, no withholding, class 0, not for the treasury.
    void ClearPag();
    Currency TotalPagamento() const;
    // Some line has that flag set.
    bool Actualizado() const;
    bool Integrado() const;
    bool Bloqueado() const;
    bool verificado() const;
    // Loads the treasury movements of a current-account entry as the lines (in the server's
    // order); LancaTesouraria true when there is one. The engine's failure, with the kind the
    // connection gave it, leaves the list cleared.
    platform::Resultado LoadDadosTesouraria(int32_t idCC, db::Connection& cn);

    // The working date new lines take: the open till session's date, today without one.
    static QDate dataTrabalho();

private:
    std::unique_ptr<clsDadosTes> novaLinha() const;
    platform::Resultado leTesouraria(int32_t idCC, db::Connection& cn); // the engine's failure throws db::DbError
    std::vector<std::unique_ptr<clsDadosTes>> linhas_;
    int16_t index_ = 1;
};
