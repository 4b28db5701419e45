#include "exchange/mail/TolvCorreio.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList a = QCoreApplication::arguments();
    a.removeFirst();
    const platform::Resultado r = TolvCorreio::Executa(a, QCoreApplication::applicationDirPath());
    // The caller tells the operator the last line written here.
    if (!r) std::fprintf(stderr, "TolvCorreio: %s\n", r.paraRegisto().toLocal8Bit().constData());
    return r ? 0 : 1;
}
