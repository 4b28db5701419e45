// The sale screen's lists: documents ("DOC"), customer orders ("ENCOMENDAS") and the VAT
// rates of the products ("CIVA"), each modal over the work area; the list borrows the sale
// screen's pickers and entry dialogs for its commands.
#include "pos/ui/frmRecolha.h"

#include "accounts/clsFichaEntidade.h"
#include "accounts/ui/frmRecibo.h"
#include "base/RotinasDialogos.h"
#include "base/ValoresPrograma.h"
#include "db/Connection.h"
#include "config/clsPostoVenda.h"
#include "exchange/ui/frmCodeTelAT.h"
#include "lists/ui/frmListaDocumentos.h"
#include "lists/ui/frmListaEncomendas.h"
#include "lists/ui/frmListaPCIVA.h"
#include "pos/ClsTaxFree.h"
#include "pos/clsSessao.h"
#include "pos/ui/FrmEstafeta.h"
#include "pos/ui/FrmNumDoc.h"
#include "pos/ui/frmSelClienteNew.h"
#include "users/cls2004UserFact.h"

using RotinasPosto::MostraMsgBox;

namespace {

// The list's own connection on the program's main connection string and time-outs, closed when
// the list closes; the sale point's own when the program has none (a single-file company).
// Null, having said why, when it cannot be opened.
db::Connection* ligacaoLista(std::unique_ptr<db::Connection>& propria, db::Connection& posto)
{
    const auto& v = DV2004RotinasBase::Valores();
    if (v.LigacaoPrincipal.trimmed().isEmpty()) return &posto;
    propria = std::make_unique<db::Connection>();
    propria->ConnectionTimeout = v.TempoLigacao;
    propria->CommandTimeout = v.TempoComando;
    if (propria->Open(v.LigacaoPrincipal)) return propria.get();
    DV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO ABRIR A LIGAÇÃO DA LISTA"), propria->lastErrorNumber(), propria->lastError());
    return nullptr;
}

} // namespace

void frmRecolha::AbrirListaDocumentos()
{
    if (users::userFact().StatusProp(496)) {
        MostraMsgBox(QStringLiteral("Não tem permissão para esta operação..."), 64, QStringLiteral("Lista de Documentos"));
        return;
    }
    comEstrela(
        [this] {
            std::unique_ptr<db::Connection> propria;
            db::Connection* cn = ligacaoLista(propria, ligacao());
            if (!cn) return;
            frmListaDocumentos f(cn, this);
            f.PedeNumero = [this](int& numero) {
                FrmNumDoc k(this);
                k.DocumentoNum = 0;
                k.bConfirmou = false;
                modal(k);
                numero = k.DocumentoNum;
                return k.bConfirmou;
            };
            f.SeleccionarCliente = [this, &f]() -> int32_t {
                clsFichaEntidade dados;
                ClsTaxFree taxFree;
                frmSelClienteNew s(this);
                s.UsoTipo = true;
                s.UsoLista = false;
                s.Titulo = QStringLiteral("Seleccionar de Cliente");
                s.AdoCn = &ligacao();
                s.Dados = &dados;
                s.ObjTaxFree = &taxFree;
                s.ShowEcran(&f, false);
                return s.Resposta ? dados.mIdEntidade() : 0;
            };
            f.RegistaEntrega = [this, &f](int numero) {
                FrmEstafeta e(&f);
                e.Restrito = false;
                e.ImpressoraUso = f.ImpressoraActiva;
                e.ModeloUso = f.ModeloActivo;
                e.IdTipoDoc = f.TipoDocActivo;
                e.TxtDocumento = f.DescTipoDocActivo;
                e.NumDocumento = numero;
                e.AdoCn = &ligacao();
                modal(e);
                return e.bOk;
            };
            f.SessaoAberta = [] {
                platform::ResultadoDe<bool> aberta = sessao().EstadoSessao();
                return aberta ? aberta : platform::ResultadoDe<bool>(clsSessao::FalhaAoVerificar(aberta.resultado(), false));
            };
            f.EmiteRecibo = [this, cn](int32_t id, const QString& texto, Currency total) {
                frmRecibo r(this);
                r.AdoCn = cn;
                r.DocumentoID = id;
                r.DocumentoTxt = texto;
                r.DocumentoValor = total;
                r.IniciarEcra(); // the figures and the payment keys, before it shows
                modal(r);
                return r.Executou;
            };
            f.RegistaCodigoAT = [this, cn](int32_t id) {
                frmCodeTelAT c(this);
                c.AdoCn = cn;
                c.DocID = id;
                modal(c);
                return c.RespostaOK;
            };
            f.Abre();
            PosicionarForm(&f);
            modal(f);
        },
        true);
}

void frmRecolha::AbrirListaEncomendas()
{
    comEstrela(
        [this] {
            std::unique_ptr<db::Connection> propria;
            db::Connection* cn = ligacaoLista(propria, ligacao());
            if (!cn) return;
            frmListaEncomendas f(cn, this);
            f.Abre();
            PosicionarForm(&f);
            modal(f);
        },
        true);
}

void frmRecolha::AbrirListaPCIVA()
{
    comEstrela(
        [this] {
            // The work table is named after the sale point's till: one table a till.
            std::unique_ptr<db::Connection> propria;
            db::Connection* cn = ligacaoLista(propria, ligacao());
            if (!cn) return;
            frmListaPCIVA f(cn, posto().CaixaID(), this);
            f.Abre();
            PosicionarForm(&f);
            modal(f);
        },
        true);
}
