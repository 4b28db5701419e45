#pragma once
#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

class QFrame;
class QLabel;
class QLineEdit;
namespace db { class Connection; }
namespace widgets { class DVFundoStar; class DVViewValor; class GrelhaDV; class HotButton2a; }

// "REGISTO DE ENTREGAS": registers that a courier took a sales document out for delivery, or
// takes that back after a confirmation. The opener sets AdoCn, the document type (IdTipoDoc,
// TxtDocumento), the print model and printer used after a registration, NumDocumento (0: the
// operator types it on the keypad) and Restrito (only documents of the open till session),
// shows it modally and reads bOk. UI thread only.
class FrmEstafeta : public QDialog {
    Q_OBJECT
public:
    explicit FrmEstafeta(QWidget* parent = nullptr);

    db::Connection* AdoCn = nullptr;
    QString TxtDocumento;
    int32_t IdTipoDoc = 0;
    int32_t NumDocumento = 0;
    QString ImpressoraUso;
    QString ModeloUso;
    bool bOk = false;
    bool Restrito = false;
    // The print after a registration (the document's print unless a test replaces it).
    std::function<void(int32_t documento)> Imprime;

    // Builds the screen from the opener's values (run by the first showing).
    void PreparaEcra();
    void CarregaEstafetas();
    // Keypad: 0-9 digits, 10 ".", 11 "Limpar", 12 "Validar", 13 "Cancelar".
    void PressTecla(int indice);
    // List keys: 0 first, 1 previous, 2 last, 3 next courier.
    void PressBotao(int indice);
    bool RegistaEntrega();
    QString Entrada() const { return entrada_; }
    QString ValorColuna(const QString& coluna) const;

    QFrame* frBase;
    QFrame* frLista;
    widgets::GrelhaDV* GridEstafetas;
    widgets::DVFundoStar* Estrela;
    std::array<widgets::HotButton2a*, 4> Botao{};
    QFrame* FrBotoes;
    std::array<widgets::HotButton2a*, 14> Bt{};
    QLineEdit* EcrVisor;
    widgets::DVViewValor* Ecrvalor;
    QLabel* lblVisor;
    QLabel* lblDOC;
    QLabel* Label2;
    QLabel* lblEstafeta;

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void ImprimeDocumento(int32_t documento);
    void mostraEntrada();
    QString entrada_ = QStringLiteral("0");
    bool podeAnular_ = false, podeRegistar_ = false, preparado_ = false;
    QMetaObject::Connection ligadaSeleccao_;
};
