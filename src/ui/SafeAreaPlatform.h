#pragma once
// Where the display's insets come from: the height of the status bar (or the
// notch) at the top and the inset of the home indicator at the bottom, in
// window pixels. By default they come from the platform bindings; tests install
// their own values.

class SafeAreaPlatform {
 public:
  virtual ~SafeAreaPlatform() = default;
  virtual double StatusBarHeight() const = 0;
  virtual double SafeAreaBottom() const = 0;

  static const SafeAreaPlatform& instance();
  // Replaces the process-wide source; nullptr restores the desktop simulator.
  static void install(const SafeAreaPlatform* source);
};

// The platform bindings' insets (the desktop simulator's device profile: a
// notched phone in portrait unless the profile says otherwise).
class DesktopSafeArea : public SafeAreaPlatform {
 public:
  double StatusBarHeight() const override;
  double SafeAreaBottom() const override;
};

// Fixed values (tests, device profiles).
class FixedSafeArea : public SafeAreaPlatform {
 public:
  FixedSafeArea(double top, double bottom) : top_(top), bottom_(bottom) {}
  double StatusBarHeight() const override { return top_; }
  double SafeAreaBottom() const override { return bottom_; }

 private:
  double top_, bottom_;
};
