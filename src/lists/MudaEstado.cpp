#include "lists/MudaEstado.h"

#include "accounts/clsPagamento.h"
#include "base/cls2004Timing.h"
#include "db/Connection.h"
#include "db/DocumentosAssinados.h"
#include "db/Recordset.h"
#include "db/TipoFalha.h"
#include "posting/cls06Regra.h"
#include "users/EntradaUtilizador.h"
#include "users/cls2004UserFact.h"

namespace lists {

using platform::Falha;
using platform::Resultado;
using platform::ResultadoDe;

namespace {
const QString kFalhou = QStringLiteral("NÃO FOI POSSÍVEL ALTERAR O ESTADO DO Documento.");
}

const QStringList& MudaEstado::Motivos()
{
    static const QStringList m{QStringLiteral("ENGANO NO VALOR DO DOCUMENTO"), QStringLiteral("ENGANO MO Nº DE CONTRIBUINTE NO DOCUMENTO"),
                               QStringLiteral("CLIENTE ERRADO NO DOCUMENTO"), QStringLiteral("ERRO DOS DADOS DO CLIENTE NO DOCUMENTO"),
                               QStringLiteral("ERRO NOS PRODUTOS NO DOCUMENTO"), QStringLiteral("CLIENTE REJEITOU OS PRODUTOS")};
    return m;
}

Resultado MudaEstado::Carrega()
{
    doc_.AdoDoc = AdoCn;
    doc_.ObjBarra = OperBarra;
    tipo_.setAdoNum(AdoCn);
    tipoCarregado_ = tipo_.CarregaDocumento(myTipoDocId, QString()).ok();
    Resultado r = tipoCarregado_ ? Resultado() : Resultado::recusada(QStringLiteral("Tipo de Documento não identificado."));
    const auto guarda = [&](const Resultado& f) {
        if (r.ok()) r = f;
    };
    TextoTempo.clear();
    EnviadoAT = false;
    if (tipoCarregado_ && tipo_.DocTranspEnvioWS()) {
        const ResultadoDe<bool> enviado = DocumentoEnviadoAT(myDocID);
        guarda(enviado.resultado());
        EnviadoAT = enviado && *enviado;
    }
    guarda(LerAssinaturaEmail(myDocID));
    const ResultadoDe<bool> assinado = LerAssinado(myDocID);
    guarda(assinado.resultado());
    // Unread: taken as signed, the stricter rules (a reason, never back to open).
    assinado_ = !assinado || *assinado;
    return r;
}

ResultadoDe<bool> MudaEstado::LerAssinado(int32_t id)
{
    // The stored row says it, as the database's guard reads it: not the type's rule for the date
    // shown, which a document stored before its type signed, or a type changed since, belies.
    try {
        const db::Recordset rs = AdoCn->Query(QStringLiteral("SELECT SAFT_Assinatura FROM Documento WHERE IdDocumento = ?"), {id});
        return !rs.isEmpty() && db::assinado(rs.Text(QStringLiteral("SAFT_Assinatura")));
    } catch (const std::exception& e) {
        return db::falhaSob(e, QStringLiteral("Ler assinatura"));
    }
}

ResultadoDe<bool> MudaEstado::DocumentoEnviadoAT(int32_t id)
{
    try {
        return AdoCn->Exec(QStringLiteral("UPDATE DocumentoEnvio SET Registo = Registo WHERE IdDocumento = ? AND Envio = 1"), {id}) == 1;
    } catch (const std::exception& e) {
        return db::falhaSob(e, QStringLiteral("VERIFICAR ENVIO"));
    }
}

Resultado MudaEstado::LerAssinaturaEmail(int32_t id)
{
    DocSigned = EnviadoEmail = false;
    try {
        const db::Recordset rs = AdoCn->Query(QStringLiteral("SELECT DocSign, DocEmail FROM DocumentoSign WHERE IdDoc = ? AND Tipo = 0"), {id});
        if (!rs.isEmpty()) {
            DocSigned = rs.Dbl(QStringLiteral("DocSign")) > 0;
            EnviadoEmail = rs.Dbl(QStringLiteral("DocEmail")) > 0;
        }
        return {};
    } catch (const std::exception& e) {
        return db::falhaSob(e, QStringLiteral("Ler dados email/assinatura"));
    }
}

ResultadoDe<bool> MudaEstado::Executar()
{
    if (!tipo_.PodeReadWrite()) return Resultado::recusada(QStringLiteral("Não tem permissão para esta operação..."));
    if (Assinado() && Motivo.trimmed().size() < 10)
        return Resultado::recusada(QStringLiteral("Documento Certificado: Tem de indicar o motivo desta operação..."));
    return VerificarMudanca();
}

ResultadoDe<bool> MudaEstado::VerificarMudanca()
{
    const int16_t anterior = EstadoAnterior;
    const int16_t seguinte = EstadoSeguinte;
    if (seguinte < 0 || seguinte > 2) return Resultado::recusada(QStringLiteral("Alteração de estado (seguinte) desconhecida!"));
    if (seguinte == anterior) return Resultado::recusada(QStringLiteral("O Novo estado é igual ao anterior!"));
    if (Assinado()) {
        if (seguinte == 0) return Resultado::recusada(QStringLiteral("Documentos Assinados/Certificados não podem estar em aberto!"));
        if (anterior == 2) return Resultado::recusada(QStringLiteral("Documentos Assinados/Certificados anulados não voltam a outro estado!"));
    } else if (!(anterior == 0 || users::userFact().AnularDoc || tipo_.AlteraEstado())) {
        return Resultado::recusada(QStringLiteral("Não tem Autorização para realizar esta Operação."));
    }
    return ExecutarMudanca(anterior, seguinte);
}

ResultadoDe<bool> MudaEstado::ExecutarMudanca(int16_t anterior, int16_t seguinte)
{
    cls2004Timing tempo;
    tempo.Start();
    cls06Regra regra;
    regra.setAdoCn(AdoCn);
    regra.EsquecerRespostas();
    mensagensRegras_.clear();
    const QString utilizador = users::userFact().CODIGO;
    const auto segundos = [&] {
        tempo.Finish();
        return QString::number(tempo.ElapsedTime());
    };
    const auto tempoTotal = [&] { TextoTempo = QStringLiteral("Tempo de Execução : ") + segundos() + QStringLiteral(" Seg."); };
    const auto comTempo = [&](ResultadoDe<bool> r) {
        tempoTotal();
        return r;
    };
    // A refusal of a step in the operator's words of old: the change not done, and why.
    const auto recusaDoPasso = [](const Resultado& f, const QString& junta) {
        if (f.tipo() == Falha::Motor || f.tipo() == Falha::Incerta) return f;
        return Resultado::falha(f.tipo(), kFalhou + junta + f.texto(), f.textoMotor());
    };
    // The rules' refusal: their messages say why.
    const auto regrasRecusam = [&] {
        for (int n = 1; n <= regra.NumeroMsg(); ++n) mensagensRegras_.emplace_back(regra.MsgErro(n), regra.MsgTitulo(n));
        return false;
    };
    const auto regrasFalham = [&](const Resultado& f) {
        return comTempo(Resultado::falha(f.tipo(), QStringLiteral("Execução de Regras: ") + f.texto(), f.textoMotor()));
    };
    // A rule that asks the operator stops the unit: it is asked once the unit is undone, and
    // the whole change runs again with the answer kept.
    for (int volta = 0;; ++volta) {
        try {
            // Rules that cannot be read change nothing: their refusal would have stopped it.
            if (volta == 0)
                if (const ResultadoDe<bool> c = regra.LoadRegrasLivres(tipo_.RegraEstado()); !c) return regrasFalham(c.resultado());
            // The operator's word for the server's leave to annul a signed document is judged
            // before the unit: its failure is committed outside it, whatever the unit does.
            if (anterior == 1 && Assinado())
                if (const Resultado j = EntradaUtilizador::JulgaAntes(*AdoCn, utilizador); !j) return comTempo(j);
            db::Transaccao t(*AdoCn);
            if (!t.ok()) AdoCn->throwLastError();
            // The rules of the operation: whether they passed, or the failure running them.
            const auto passam = [&](int operacao) -> ResultadoDe<bool> {
                if (!regra.Activa) return true;
                regra.PrepararValidacao();
                return regra.ValidarRegras(operacao, myDocID, QString(), utilizador);
            };
            ResultadoDe<bool> antes = passam(2);
            if (!antes) return regrasFalham(antes.resultado());
            if (*antes) {
                Resultado postou;
                if ((anterior == 0 || anterior == 2) && seguinte == 1)
                    postou = ActualizarDocumento();
                else if (anterior == 1)
                    postou = AnularDocumento(seguinte);
                if (!postou) {
                    TextoTempo = segundos() + QStringLiteral(" Seg.");
                    return recusaDoPasso(postou, QStringLiteral("\r"));
                }
                if (Resultado gravou = GravarEstado(anterior, seguinte); !gravou) return comTempo(recusaDoPasso(gravou, QStringLiteral("\r\n")));
                const ResultadoDe<bool> depois = passam(5);
                if (!depois) return regrasFalham(depois.resultado());
                if (*depois) {
                    switch (t.Confirma()) {
                    case db::Transaccao::Gravado: return comTempo(true);
                    case db::Transaccao::CommitDesconhecido: {
                        // The answer was lost: what the database holds says whether it stands.
                        const Resultado perdido = AdoCn->ultimaFalha();
                        const QVariant v = AdoCn->Scalar(QStringLiteral("SELECT Facturado FROM Documento WHERE IdDocumento = ?"), {myDocID});
                        if (!v.isValid()) return comTempo(perdido);
                        if (v.toInt() == seguinte) return comTempo(true);
                        return comTempo(db::falhaDe(Resultado::falha(Falha::Motor, perdido.texto(), perdido.textoMotor()), kFalhou + QStringLiteral("\r\n")));
                    }
                    case db::Transaccao::Falhou: break;
                    }
                    return comTempo(db::falhaDe(AdoCn->ultimaFalha(), kFalhou + QStringLiteral("\r\n")));
                }
            }
            // Refused before (operation 2) or after (operation 5); a question is asked with the
            // unit undone.
            if (!regra.PerguntaPendente()) {
                if (!*antes) TextoTempo = segundos() + QStringLiteral(" Seg.");
                else tempoTotal();
                return regrasRecusam();
            }
        } catch (const db::DbError& e) {
            // The engine's failure under the change's words; a guard's refusal says why.
            const Resultado f = e.resultado();
            if (f.tipo() == Falha::Motor || f.tipo() == Falha::Incerta) return db::falhaSob(f, QStringLiteral("FALHA AO MUDAR ESTADO DO Documento"));
            return recusaDoPasso(f, QStringLiteral("\r"));
        }
        if (volta >= 19 || !regra.Perguntar()) return comTempo(regrasRecusam());
    }
}

Resultado MudaEstado::ActualizarDocumento()
{
    barra(60);
    doc_.AdoDoc = AdoCn;
    std::unique_ptr<clsPagamento> pagamentos;
    Resultado r = doc_.ActualizarDoc(myDocID, pagamentos, true, IgnoraStock);
    barra(80);
    return r;
}

Resultado MudaEstado::AnularDocumento(int16_t seguinte)
{
    barra(60);
    doc_.AdoDoc = AdoCn;
    Resultado r = doc_.Anular(myDocID, IgnoraStock, true, IgnoraPlaneamento, seguinte, false);
    barra(80);
    return r;
}

Resultado MudaEstado::GravarEstado(int16_t anterior, int16_t seguinte)
{
    barra(100);
    doc_.AdoDoc = AdoCn;
    return doc_.MudarEstado(myDocID, anterior, seguinte, IgnoraStock, Motivo);
}

} // namespace lists
