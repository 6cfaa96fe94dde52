#pragma once

#include <functional>

namespace Velquiz {

// What the screens ask of services built on top of them: the banner of the ads facade and
// the stats server's amount report. Each service registers itself here; one that is not
// there (yet, or in a test) is simply not called.
class IBannerRequester {
 public:
  virtual ~IBannerRequester() = default;
  virtual void ShowBanner() = 0;
};

class IAmountSubmitter {
 public:
  virtual ~IAmountSubmitter() = default;
  virtual void SubmitAmount(int amount, bool isNewRecord) = 0;
};

struct ScreenLinks {
  template <typename T>
  using Provider = std::function<T*()>;

  static Provider<IBannerRequester>& banner() {
    static Provider<IBannerRequester> provider;
    return provider;
  }
  static Provider<IAmountSubmitter>& amountSubmitter() {
    static Provider<IAmountSubmitter> provider;
    return provider;
  }

  template <typename T>
  static T* get(const Provider<T>& provider) {
    return provider ? provider() : nullptr;
  }
};

}  // namespace Velquiz
