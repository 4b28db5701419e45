#pragma once
#include "documents/Cls2004Numeracao.h"
#include "platform/Resultado.h"
#include "posting/clsDocumento.h"

#include <QDate>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

namespace db { class Connection; }

namespace lists {

// The state change of one stored document (Facturado 0 open, 1 closed, 2 annulled) as the
// state-change screen runs it, without the screen: the caller sets the connection, the
// document, its type, the issue date shown, the old and the new state (3: none chosen) and the
// reason, calls Carrega once and Executar once.
// Everything of one change (the type's rules before and after, the re-posting or annulment of
// the postings, the state with the reason) runs in one db::Transaccao on AdoCn and is committed
// or rolled back whole. The state is written only where it still equals the old one, so a
// change another sale point made meanwhile fails the attempt. A signed document's signed
// fields are never touched: only its state and its postings. Shows nothing: the screen tells
// what the answers say. UI thread; one change per object.
class MudaEstado {
public:
    db::Connection* AdoCn = nullptr; // not owned
    int32_t myDocID = 0;
    int32_t myTipoDocId = 0;
    QDate DataEmissao;              // the issue date the screen shows
    int16_t EstadoAnterior = 0;     // the row's state
    int16_t EstadoSeguinte = 3;     // 0 to 2; 3 none chosen
    QString Motivo;
    bool IgnoraStock = false;       // "Ignora erros Stock"
    bool IgnoraPlaneamento = false; // "Ignora Planeamento"

    // What Carrega read and Executar took.
    QString TextoTempo;   // "Tempo de Execução : <s> Seg." or "<s> Seg."
    bool EnviadoAT = false; // a transport document already sent to the tax authority
    bool DocSigned = false, EnviadoEmail = false;
    // The messages (text, title) of the type's rules that refused the change.
    const std::vector<std::pair<QString, QString>>& MensagensRegras() const { return mensagensRegras_; }

    // The progress of the posting and state steps (60, 80, 100) and the bar lent to clsDocumento.
    std::function<void(int valor)> Barra;
    QObject* OperBarra = nullptr;

    // The six fixed reasons of an annulment.
    static const QStringList& Motivos();

    // Loads the type and reads what the screen shows. Refused when the type is unknown (the
    // change can still be attempted: it ends in the permission refusal); a read that failed is
    // the engine's failure under its own words (the document then taken as signed), the others
    // read all the same.
    platform::Resultado Carrega();
    const Cls2004Numeracao& Tipo() const { return tipo_; }
    // "Executar": the entry checks, then the state checks and the transaction. Done (true), or
    // refused by the type's rules (false: MensagensRegras say why); a refusal (its text as the
    // operator always read it), another sale point first, or the engine's failure with its
    // words apart.
    platform::ResultadoDe<bool> Executar();
    // The state checks and the transaction alone (VerificarMudanca).
    platform::ResultadoDe<bool> VerificarMudanca();

private:
    platform::ResultadoDe<bool> ExecutarMudanca(int16_t anterior, int16_t seguinte);
    platform::Resultado ActualizarDocumento();
    platform::Resultado AnularDocumento(int16_t seguinte);
    platform::Resultado GravarEstado(int16_t anterior, int16_t seguinte);
    // Each read: its failure under the words the operator read for it.
    platform::ResultadoDe<bool> LerAssinado(int32_t id);
    platform::ResultadoDe<bool> DocumentoEnviadoAT(int32_t id);
    platform::Resultado LerAssinaturaEmail(int32_t id);
    bool Assinado() const { return assinado_; }
    void barra(int v) { if (Barra) Barra(v); }

    Cls2004Numeracao tipo_;
    clsDocumento doc_;
    bool tipoCarregado_ = false;
    bool assinado_ = false; // the stored row is signed (read by Carrega)
    std::vector<std::pair<QString, QString>> mensagensRegras_;
};

} // namespace lists
