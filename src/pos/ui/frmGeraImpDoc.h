#pragma once
#include "platform/Currency.h"

#include <QDialog>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class Cls2004Numeracao;
class clsFichaEntidade;
class clsDadosTes;
class cls06Regra;
namespace db { class Connection; }
namespace widgets { class BtnEnh; class HotButton2a; }

// "Imprimir ou Gerar Documento": finds a stored sales document of one of the station's FT, FS
// or FR types by its number, then prints or shows it again, prepares its conversion into
// another type or a credit note for it, or hands it back to the sale screen as a partial
// credit note (bNcParcial, with bNcValeDesconto for a discount voucher). Works on a database
// connection of its own, opened with the screen. The sale screen shows it modally and reads
// DocumentoID, bNcParcial and bNcValeDesconto once it is hidden. UI thread only.
class frmGeraImpDoc : public QDialog {
    Q_OBJECT
public:
    explicit frmGeraImpDoc(QWidget* parent = nullptr);
    ~frmGeraImpDoc() override;

    qint32 DocumentoID = 0;
    bool bNcParcial = false;
    bool bNcValeDesconto = false;

    // The print dispatch of a stored document (type, filter, output kind 1 print / 0 show,
    // template, printer), unless a test replaces it.
    std::function<void(Cls2004Numeracao&, const QString&, qint16, const QString&, const QString&)> Imprime;
    // The customer of an invoice made from the document (the customer picker over this screen)
    // and the reason of a credit note (the reason dialog); false when not confirmed. Tests
    // replace them.
    std::function<bool(clsFichaEntidade& ficha, const QString& titulo)> EscolheCliente;
    std::function<bool(const clsFichaEntidade& ficha, const QString& documento, Currency total, short& motivo)> PedeMotivo;

    // IdDocumento of that type and number (the number read as a number, empty is 0), or 0;
    // sets the action buttons by the document's state.
    qint32 PesquisaDocumento(const QString& numero, qint32 tipo);
    void EscolheOrigem(int botao);
    void EscolheDestino(int botao);
    // The number pad, and its outcome (confirmed with a number, or cancelled).
    void PedeNumero();
    void NumeroIntroduzido(bool confirmado, const QString& numero);
    void Accao(int indice);
    void LimparOperacao();
    void ImprimeDocumento(qint16 tipo);

    short ModoAccao() const { return modo_; }
    qint32 TipoActual() const { return idTipoActual_; }

    QFrame* FrOrigem;
    QFrame* FrDestino;
    QFrame* Regua;
    std::array<widgets::HotButton2a*, 9> OptDoc{};
    std::array<widgets::HotButton2a*, 9> OptDocGera{};
    std::array<widgets::HotButton2a*, 8> BtAccao{};
    QLineEdit* EcrNumero;
    widgets::BtnEnh* btNum;
    QLabel* lblTitulo;
    QLabel* LblInf;
    QLabel* LblGera;
    QLabel* LblBaseInf;
    QLabel* LblBaseGera;
    QProgressBar* Barra;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void DesenhaEcra();
    void PosicionaBotoesAccao();
    void CarregaTipos(std::array<widgets::HotButton2a*, 9>& botoes, QFrame* frame, bool destino);
    // The origin keys that share a name each named with its series.
    void nomeiaSeries(const std::array<widgets::HotButton2a*, 9>& botoes, int cheios);
    void DesactivaAccoes();
    void ActivaTiposDestino(bool credito);
    void GerarDocumento(const QString& descricao);
    void TransformarDocumento(const QString& descricao);
    void geraDocumento(bool segunda);
    bool procuraDeNovo(bool minuscula);

    std::unique_ptr<db::Connection> cn_;
    std::unique_ptr<cls06Regra> regras_;
    short slotOrigem_ = 0, slotDestino_ = 0;
    // Stored sale types the station's kinds leave out (id, description): origins from 100.
    std::vector<std::pair<qint32, QString>> outrosTipos_;
    qint32 idTipoActual_ = 0, idTipoDestino_ = 0;
    QString modeloDoc_, impressoraDoc_, descTipoDestino_, numPesquisa_;
    short modo_ = 0;
};
