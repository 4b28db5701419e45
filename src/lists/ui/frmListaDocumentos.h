#pragma once
#include "documents/Cls2004Numeracao.h"
#include "lists/ConsultasListas.h"
#include "lists/ui/ListaBase.h"
#include "platform/Currency.h"
#include "platform/Resultado.h"

#include <array>
#include <vector>
#include <functional>

class QFrame;
class QRadioButton;

// "LISTA DE DOCUMENTOS": the stored documents of one of the sale point's document kinds (or its
// receipts) over a period or for one customer, and the commands on the selected row: the state
// change (frmMudaEstado), printing, preview and the exchange ticket, the tax-free export,
// search by number, and, through the hooks the sale screen sets, deliveries, receipts, the
// customer picker and the tax authority's code (a hook left unset says the command is not
// available here). Every
// filter value reaches the statement bound. UI thread.
class frmListaDocumentos : public ListaBase {
    Q_OBJECT
public:
    static constexpr int CodigoEcra = 290090;
    explicit frmListaDocumentos(db::Connection* cn, QWidget* parent = nullptr);

    // The kinds set up and the first one chosen, the views opened: the screen's load.
    void Abre();
    void InicializaGrelha(bool bInicial) override;
    // A kind button pressed (its slot).
    void EscolheTipo(int botao);
    void EscolhePeriodo();
    void MudarSituacao();
    void ImprimirRegisto(int16_t tipo);
    void ImprimirTroca();
    void ProcurarDocumento();
    void FiltrarCliente(bool limpa);
    void RegistarEntregas();
    void EmitirRecibo();
    void ReimprimirRecibo(int32_t id);
    void RegistarCodigoAT();
    void ExportarTaxFree();
    // The archive's files of the selected document: opened (a PDF in the program's viewer,
    // another file with the desktop's program for its type); several, the one chosen.
    void AbrirArquivo();

    // State.
    QDate Supdata, Infdata;
    int32_t TipoDocActivo = 0;
    QString DescTipoDocActivo, ImpressoraActiva, ModeloActivo;
    bool bListaRecibos = false;
    bool bFiltroCliente = false;
    int32_t IdClienteFiltro = 0;
    bool bPorLiquidar = false;
    int32_t IdDocReposicionar = 0;
    bool bRefrescaTipos = false;
    int NumTipos = 0, LinhasTipos = 1;
    bool bOutroTipo = false; // the active kind is a stored type outside the station's
    // Stored document types the station's kinds leave out (id, description), kinds from 100.
    std::vector<std::pair<int32_t, QString>> OutrosTipos;
    Cls2004Numeracao Tipo;

    // What the sale screen lends: the number keypad, the customer picker (entity id, 0 none),
    // the delivery screen, the receipt dialog, the tax authority's code, the tax-free export,
    // the print dispatch. Each true when it did something that changes the list.
    std::function<bool(int& numero)> PedeNumero;
    std::function<int32_t()> SeleccionarCliente;
    std::function<bool(int numDoc)> RegistaEntrega;
    std::function<bool(int32_t id, const QString& texto, Currency total)> EmiteRecibo;
    // Whether the till session is still open; a failure when that cannot be told, in the
    // operator's words.
    std::function<platform::ResultadoDe<bool>()> SessaoAberta;
    std::function<bool(int32_t id)> RegistaCodigoAT;
    std::function<void(int32_t id)> ExportaTaxFree;
    std::function<void(const Cls2004Numeracao& tipo, int32_t id, int16_t tipoImp, const QString& modelo, const QString& impressora)> Imprime;
    // The state-change screen as the list shows it (tests replace it).
    std::function<void(class frmMudaEstado&)> MostraMudaEstado;

    std::array<widgets::BtnEnh*, 16> OptDoc{};
    QFrame* lblDoc;
    QFrame* frTipoDoc;
    QFrame* frCliente;
    QLabel* lblNomeCli;
    // What the print keys print the chosen kind with: the model and whether it is a page (A4)
    // or a ticket, as the station's slot or the type names it.
    QLabel* lblModelo = nullptr;
    std::array<QRadioButton*, 3> OptCC{};

protected:
    void resizeEvent(QResizeEvent* e) override;
    void depoisDoFoco() override;

private:
    void configuraColunas();
    void arrumaTipos();
    void mostraModelo();
    void arrumaModelo();
    bool indisponivel(bool temGancho);
};
