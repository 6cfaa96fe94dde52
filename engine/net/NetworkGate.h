#pragma once

#include <chrono>
#include <cstdint>

namespace engine {

// Headless lockstep between the simulated clock and everything that waits on the network.
//
// Off (the window keeps real time), every call here passes at once. On, work that may talk to
// the network from other threads (the SDK stand-ins' threads) runs only while the main thread
// waits between two frames, one job at a time, in the order the jobs were posted. The frame
// loop starts its next frame only once no such job is left to run and no web transfer is in
// flight. Whatever a worker hands to the main thread is therefore seen from the next frame on,
// and the run depends on nothing but its inputs, however long the network really takes.
class NetworkGate {
 public:
  static void setLockstep(bool on);
  static bool lockstep();

  // Clock time of the frame being run, as the last settle() was given it.
  static double now();

  // Main thread, before a frame whose clock reads `frameTime`: lets the gated jobs run and waits
  // in real time until none can run and the transfers poller (WebRequests) reports nothing in
  // flight.
  static void settle(double frameTime);
  // Main thread, inside a frame, where it must wait for a gated thread (a join, an idle wait):
  // lets the gated jobs run until none can. Does nothing on a gated thread.
  static void runWorkers();

  // A gated thread: its jobs run in the order posted; one asleep (sleepUntil) holds back the rest.
  using Lane = std::uint64_t;
  static Lane newLane();
  // Wakes the lane's sleeping job at once, its sleepUntil() answering false: the lane shuts down.
  static void abandon(Lane lane);

  // One job's place in the order: taken where the job is posted, entered on the worker right
  // before the job runs, given back when the job ends or is dropped. Empty when lockstep is off.
  class Ticket {
   public:
    Ticket() = default;
    Ticket(Ticket&& other) noexcept : seq_(other.seq_) { other.seq_ = 0; }
    Ticket& operator=(Ticket&& other) noexcept;
    Ticket(const Ticket&) = delete;
    Ticket& operator=(const Ticket&) = delete;
    ~Ticket() { release(); }

    // Blocks until this job's turn.
    void enter();
    void release();

   private:
    friend class NetworkGate;
    std::uint64_t seq_ = 0;
  };
  static Ticket reserve(Lane lane);

  // Inside an entered job: gives the turn back until the first frame at or after clock time
  // `time` (a timeout landing at send time + timeout), then takes it again. False when the
  // lane was abandoned meanwhile. True at once when lockstep is off.
  static bool sleepUntil(double time);

  // The main thread's transfers (WebRequests), asked while settling: advances them, waiting at
  // most `wait` for activity, and answers whether one is still in flight.
  using Poller = bool (*)(std::chrono::milliseconds wait);
  static void setPoller(Poller poller);
};

}  // namespace engine
