#pragma once
#include <QString>
#include <cstdint>
#include <functional>

class QObject;
namespace db { class Connection; }

// The service object for documents already stored in Documento and LinhaDocumento: a screen
// creates one, hands it the connection (AdoDoc) and, where it shows progress, a progress bar
// (ObjBarra), runs one operation and shows DescErro when the result is false. Operations work
// on AdoDoc inside the caller's transaction and open none of their own. One owner, one thread.
class clsDocumento {
public:
    // Id of the current-account entry the last re-posting made; 0 when none.
    int32_t IDCC() const { return idcc_; }
    // Any object with the properties Min, Max, Value and Visible (or Qt's minimum, maximum,
    // value and visible, as a QProgressBar has), reached by name. Not owned.
    QObject* ObjBarra = nullptr;
    db::Connection* AdoDoc = nullptr; // not owned
    QString DescErro = QStringLiteral("Ligação não estabelecida.");
    int16_t Erro = -2;

    // Events of the annulment and the removal: the number of steps to come (always 10), each
    // step as it starts, and the result on every path that returns normally.
    std::function<void(int32_t Maximo)> OnBegin;
    std::function<void(const QString& passo)> OnExecute;
    std::function<void(bool Sucesso)> OnStop;

protected:
    // The progress bar as the long operations drive it: false, doing nothing, without a bar.
    // Each property is set on its own; one the bar refuses (a value beyond its maximum) stays
    // as it was and the operation goes on.
    bool IniciarBarra(int32_t maximo);
    bool MaximoBarra(int32_t maximo);
    bool AvancarBarra(int16_t passo);
    bool FecharBarra();

    int32_t idcc_ = 0;
};
