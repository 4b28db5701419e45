// The sale screen's lists: documents ("DOC"), customer orders ("ENCOMENDAS") and the VAT
// rates of the products ("CIVA"), each modal over the work area; the list borrows the sale
// screen's pickers and entry dialogs for its commands.
#include "pos/ui/frmRecolha.h"

#include "accounts/clsFichaEntidade.h"
#include "accounts/ui/frmRecibo.h"
#include "base/RotinasDialogos.h"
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

void frmRecolha::AbrirListaDocumentos()
{
    if (direito(496)) {
        MostraMsgBox(QStringLiteral("Não tem permissão para esta operação..."), 64, QStringLiteral("Lista de Documentos"));
        return;
    }
    comEstrela(
        [this] {
            frmListaDocumentos f(&ligacao(), this);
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
            f.EmiteRecibo = [this](int32_t id, const QString& texto, Currency total) {
                if (!sessao().SessaoON()) {
                    MostraMsgBox(QStringLiteral("Sessão está encerrada!"), 64, QString());
                    return false;
                }
                frmRecibo r(this);
                r.AdoCn = &ligacao();
                r.DocumentoID = id;
                r.DocumentoTxt = texto;
                r.DocumentoValor = total;
                modal(r);
                return r.Executou;
            };
            f.RegistaCodigoAT = [this](int32_t id) {
                frmCodeTelAT c(this);
                c.AdoCn = &ligacao();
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
            frmListaEncomendas f(&ligacao(), this);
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
            frmListaPCIVA f(&ligacao(), posto().CaixaID(), this);
            f.Abre();
            PosicionarForm(&f);
            modal(f);
        },
        true);
}
