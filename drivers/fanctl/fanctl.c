// SPDX-License-Identifier: GPL-2.0
/*
 * LM96163 fan controller and temperature sensor on I2C.
 *
 * The module creates its own client (bus and address from "force") and
 * binds to it; the chip is then reached through 45 attribute files in the
 * client's directory, one single-byte register transfer per access.
 */
#include <linux/cdev.h>
#include <linux/delay.h>
#include <linux/fs.h>
#include <linux/hwmon-sysfs.h>
#include <linux/i2c.h>
#include <linux/jiffies.h>
#include <linux/module.h>
#include <linux/mutex.h>
#include <linux/slab.h>
#include <linux/string.h>
#include <linux/sysfs.h>

#include "fanctl_core.h"

// Creates an I2C client on the bus and address given by "force", then binds this driver to it and
// serves the chip through sysfs attribute files and a character device. Probe picks a bus mode
// from what the adapter can do and keeps it in a per-client fanctl_data. Each attribute's index is
// a register number. The show and store callbacks pass the state and that number to the core
// helpers, which call back into lm96163_read or lm96163_write here; those take the state's mutex
// and run lm96163_transfer, which retries lm96163_attempt. The ioctl works on the saved client
// directly, outside that path.
#define DRV_NAME "lm96163"
#define dbg(fmt, ...) printk(KERN_DEBUG DRV_NAME ":" fmt, ##__VA_ARGS__)

// lm96163_attempt tests only for LM96163_BUS_I2C and LM96163_BUS_SMBUS_WORD; any other mode reads
// one byte with an SMBus byte read.
enum lm96163_bus_mode {
	LM96163_BUS_I2C = 0,
	LM96163_BUS_SMBUS_BYTE = 2,
	LM96163_BUS_SMBUS_WORD = 3,
};

// Allocated in probe, attached as client data so the attribute callbacks find it, and freed in
// remove.
struct fanctl_data {
	int bus_mode;
	struct mutex lock; /* one transfer at a time, retries included */
	struct i2c_client *client;
};

// Used as the retry window for reads as well as writes, since lm96163_locked_transfer passes it
// for both directions.
static unsigned int write_timeout = 10;
module_param(write_timeout, uint, 0444);
MODULE_PARM_DESC(write_timeout, "Time (in ms) to try writes (default 10)");

// Bus number, then 7-bit address; the defaults give client 1-004c.
static int force[2] = { 1, 0x4c };
static int force_num = 2;
module_param_array(force, int, &force_num, 0444);

// The client made at init; the ioctl talks to it and exit unregisters it, so it stays NULL when
// creation failed.
static struct i2c_client *save_client;

// When set to 0, probe asks for a dynamic major and stores it here so lm96163_release_cdev
// unregisters the same region.
static int lm96163_major = 102;
// This flag and lm96163_cdev_added let lm96163_release_cdev undo only the steps that succeeded.
static int lm96163_region; /* the device number is ours to release */
static int lm96163_cdev_added;
static struct cdev lm96163_dev;

// Returns 1 when the transfer got through and 0 otherwise, which is what lm96163_transfer retries
// on. A plain I2C write is one message: the register byte, then the data. A plain I2C read is a
// write of the register followed by a read of len bytes. SMBus reads fill only buf[0].
int lm96163_attempt(struct fanctl_data *data, int write, u8 reg, u8 *buf, int len)
{
	struct i2c_client *client = data->client;
	// Register byte plus up to I2C_SMBUS_BLOCK_MAX data bytes; lm96163_locked_transfer rejects any
	// len larger than that before calling in.
	u8 out[1 + I2C_SMBUS_BLOCK_MAX];
	struct i2c_msg msgs[2] = {
		{ .addr = client->addr, .flags = 0, .len = 1, .buf = &reg },
		{ .addr = client->addr, .flags = I2C_M_RD, .len = len, .buf = buf },
	};
	int ret;

	if (write && data->bus_mode == LM96163_BUS_I2C) {
		out[0] = reg;
		memcpy(out + 1, buf, len);
		msgs[0].len = len + 1;
		msgs[0].buf = out;
		return i2c_transfer(client->adapter, msgs, 1) == 1;
	}
	if (write)
		return i2c_smbus_write_i2c_block_data(client, reg, len, buf) == 0;

	switch (data->bus_mode) {
	case LM96163_BUS_I2C:
		return i2c_transfer(client->adapter, msgs, 2) == 2;
	case LM96163_BUS_SMBUS_WORD:
		ret = i2c_smbus_read_word_data(client, reg);
		break;
	default:
		ret = i2c_smbus_read_byte_data(client, reg);
		break;
	}
	if (ret < 0)
		return 0;
	// For a word read this keeps the low byte of the word.
	buf[0] = ret & 0xff;
	return 1;
}

// Jiffies count up and wrap; the core compares them by signed difference, so a wrap between start
// and deadline still ends the loop.
unsigned long lm96163_ticks(void)
{
	return jiffies;
}

unsigned long lm96163_ms_to_ticks(unsigned int ms)
{
	return msecs_to_jiffies(ms);
}

void lm96163_sleep_1ms(void)
{
	usleep_range(1000, 2000);
}

// Len is checked before the lock is taken, so a bad length returns -EINVAL at once without trying
// the bus.
static int lm96163_locked_transfer(struct fanctl_data *data, int write, u8 reg, u8 *buf, int len)
{
	int ret;

	if (len < 1 || len > I2C_SMBUS_BLOCK_MAX)
		return -EINVAL;
	mutex_lock(&data->lock);
	ret = lm96163_transfer(data, write, reg, buf, len, write_timeout);
	mutex_unlock(&data->lock);
	return ret;
}

int lm96163_read(struct fanctl_data *data, u8 reg, u8 *buf, int len)
{
	return lm96163_locked_transfer(data, 0, reg, buf, len);
}

int lm96163_write(struct fanctl_data *data, u8 reg, u8 *buf, int len)
{
	return lm96163_locked_transfer(data, 1, reg, buf, len);
}

static struct fanctl_data *attr_data(struct device *dev)
{
	return dev_get_drvdata(dev);
}

// The attribute's index is the register number, e.g. "speed" reads register 0x4c and "temperature"
// register 0x00.
static u8 attr_reg(struct device_attribute *da)
{
	return to_sensor_dev_attr(da)->index;
}

static ssize_t lm96163_show(struct device *dev, struct device_attribute *da, char *buf)
{
	return lm96163_show_hex(attr_data(dev), attr_reg(da), buf, PAGE_SIZE);
}

// Returns count whatever the text or the bus did, so a writer never sees an error.
static ssize_t lm96163_store(struct device *dev, struct device_attribute *da, const char *buf,
			     size_t count)
{
	lm96163_store_hex(attr_data(dev), attr_reg(da), buf);
	return count;
}

static ssize_t lm96163_temperature_show(struct device *dev, struct device_attribute *da, char *buf)
{
	return lm96163_show_decimal(attr_data(dev), attr_reg(da), buf, PAGE_SIZE);
}

static ssize_t lm96163_setpoint_show(struct device *dev, struct device_attribute *da, char *buf)
{
	return lm96163_show_decimal(attr_data(dev), attr_reg(da), buf, PAGE_SIZE);
}

static ssize_t lm96163_setpoint_store(struct device *dev, struct device_attribute *da,
				      const char *buf, size_t count)
{
	lm96163_store_decimal(attr_data(dev), attr_reg(da), buf);
	return count;
}

static ssize_t lm96163_fanspeed_show(struct device *dev, struct device_attribute *da, char *buf)
{
	return lm96163_show_speed(attr_data(dev), attr_reg(da), buf, PAGE_SIZE);
}

static ssize_t lm96163_fanspeed_store(struct device *dev, struct device_attribute *da,
				      const char *buf, size_t count)
{
	lm96163_store_speed(attr_data(dev), attr_reg(da), buf);
	return count;
}

// Token pasting gives both the file name and the register, e.g. LM96163_RAW_RW(4A) makes file
// "reg4A", mode 0644, on register 0x4A.
#define LM96163_RAW_RO(hex) static SENSOR_DEVICE_ATTR(reg##hex, 0444, lm96163_show, NULL, 0x##hex)
#define LM96163_RAW_RW(hex)                                                                        \
	static SENSOR_DEVICE_ATTR(reg##hex, 0644, lm96163_show, lm96163_store, 0x##hex)

static SENSOR_DEVICE_ATTR(temperature, 0444, lm96163_temperature_show, NULL, 0x00);
static SENSOR_DEVICE_ATTR(setpoint, 0644, lm96163_setpoint_show, lm96163_setpoint_store, 0x05);
static SENSOR_DEVICE_ATTR(speed, 0644, lm96163_fanspeed_show, lm96163_fanspeed_store, 0x4c);
static SENSOR_DEVICE_ATTR(tachcount_lsb, 0444, lm96163_show, NULL, 0x46);
static SENSOR_DEVICE_ATTR(tachcount_msb, 0444, lm96163_show, NULL, 0x47);
LM96163_RAW_RO(02);
LM96163_RAW_RW(03);
LM96163_RAW_RW(07);
LM96163_RAW_RW(13);
LM96163_RAW_RW(16);
LM96163_RAW_RW(30);
LM96163_RAW_RO(33);
LM96163_RAW_RW(45);
LM96163_RAW_RW(4A);
LM96163_RAW_RW(4B);
LM96163_RAW_RW(4D);
LM96163_RAW_RW(4E);
LM96163_RAW_RW(4F);
LM96163_RAW_RW(50);
LM96163_RAW_RW(51);
LM96163_RAW_RW(52);
LM96163_RAW_RW(53);
LM96163_RAW_RW(54);
LM96163_RAW_RW(55);
LM96163_RAW_RW(56);
LM96163_RAW_RW(57);
LM96163_RAW_RW(58);
LM96163_RAW_RW(59);
LM96163_RAW_RW(5A);
LM96163_RAW_RW(5B);
LM96163_RAW_RW(5C);
LM96163_RAW_RW(5D);
LM96163_RAW_RW(5E);
LM96163_RAW_RW(5F);
LM96163_RAW_RW(60);
LM96163_RAW_RW(61);
LM96163_RAW_RW(62);
LM96163_RAW_RW(63);
LM96163_RAW_RW(64);
LM96163_RAW_RW(65);
LM96163_RAW_RW(66);
LM96163_RAW_RW(67);
LM96163_RAW_RW(BF);
LM96163_RAW_RO(FE);
LM96163_RAW_RO(FF);

// NULL-terminated list of the 45 files that sysfs_create_group adds in one step.
static struct attribute *lm96163_attributes[] = {
	&sensor_dev_attr_temperature.dev_attr.attr,
	&sensor_dev_attr_reg02.dev_attr.attr,
	&sensor_dev_attr_reg03.dev_attr.attr,
	&sensor_dev_attr_setpoint.dev_attr.attr,
	&sensor_dev_attr_speed.dev_attr.attr,
	&sensor_dev_attr_tachcount_lsb.dev_attr.attr,
	&sensor_dev_attr_tachcount_msb.dev_attr.attr,
	&sensor_dev_attr_reg07.dev_attr.attr,
	&sensor_dev_attr_reg13.dev_attr.attr,
	&sensor_dev_attr_reg16.dev_attr.attr,
	&sensor_dev_attr_reg30.dev_attr.attr,
	&sensor_dev_attr_reg33.dev_attr.attr,
	&sensor_dev_attr_reg45.dev_attr.attr,
	&sensor_dev_attr_reg4A.dev_attr.attr,
	&sensor_dev_attr_reg4B.dev_attr.attr,
	&sensor_dev_attr_reg4D.dev_attr.attr,
	&sensor_dev_attr_reg4E.dev_attr.attr,
	&sensor_dev_attr_reg4F.dev_attr.attr,
	&sensor_dev_attr_reg50.dev_attr.attr,
	&sensor_dev_attr_reg51.dev_attr.attr,
	&sensor_dev_attr_reg52.dev_attr.attr,
	&sensor_dev_attr_reg53.dev_attr.attr,
	&sensor_dev_attr_reg54.dev_attr.attr,
	&sensor_dev_attr_reg55.dev_attr.attr,
	&sensor_dev_attr_reg56.dev_attr.attr,
	&sensor_dev_attr_reg57.dev_attr.attr,
	&sensor_dev_attr_reg58.dev_attr.attr,
	&sensor_dev_attr_reg59.dev_attr.attr,
	&sensor_dev_attr_reg5A.dev_attr.attr,
	&sensor_dev_attr_reg5B.dev_attr.attr,
	&sensor_dev_attr_reg5C.dev_attr.attr,
	&sensor_dev_attr_reg5D.dev_attr.attr,
	&sensor_dev_attr_reg5E.dev_attr.attr,
	&sensor_dev_attr_reg5F.dev_attr.attr,
	&sensor_dev_attr_reg60.dev_attr.attr,
	&sensor_dev_attr_reg61.dev_attr.attr,
	&sensor_dev_attr_reg62.dev_attr.attr,
	&sensor_dev_attr_reg63.dev_attr.attr,
	&sensor_dev_attr_reg64.dev_attr.attr,
	&sensor_dev_attr_reg65.dev_attr.attr,
	&sensor_dev_attr_reg66.dev_attr.attr,
	&sensor_dev_attr_reg67.dev_attr.attr,
	&sensor_dev_attr_regBF.dev_attr.attr,
	&sensor_dev_attr_regFE.dev_attr.attr,
	&sensor_dev_attr_regFF.dev_attr.attr,
	NULL,
};

static const struct attribute_group lm96163_defattr_group = {
	.attrs = lm96163_attributes,
};

/* A plain receive of two bytes, low byte first. */
static int i2c_read_le16(struct i2c_client *client)
{
	u8 buf[2];
	// No register byte is sent first, so the chip answers from wherever its register pointer
	// stands. A short receive is turned into -EIO, so a valid result is always 0..0xffff.
	int ret = i2c_master_recv(client, buf, 2);

	if (ret < 0)
		return ret;
	if (ret != 2)
		return -EIO;
	return buf[0] | buf[1] << 8;
}

static int i2c_write_le16(struct i2c_client *client, u16 word)
{
	// Low byte goes out first, matching the order in which i2c_read_le16 assembles the word.
	u8 buf[2] = { word & 0xff, word >> 8 };

	return i2c_master_send(client, buf, 2);
}

static int lm96163_open(struct inode *inode, struct file *file)
{
	dbg("opening a lm96163 device\n");
	return 0;
}

static int lm96163_release(struct inode *inode, struct file *file)
{
	dbg("closing a lm96163 device\n");
	return 0;
}

static long lm96163_ioctl(struct file *file, unsigned int cmd, unsigned long arg)
{
	// The low two bits of arg select bits 4 to 7, e.g. arg 6 gives 6 & 3 = 2 and bit 0x40.
	u16 bit = 1 << (4 + (arg & 3));
	int word;

	switch (cmd) {
	case 50:
	case 51:
		if (!save_client)
			break;
		word = i2c_read_le16(save_client);
		/* nothing sensible to send back after a failed receive */
		if (word < 0)
			break;
		// Command 50 sets the selected bit and 51 clears it; the int word is cut to u16 when sent
		// back.
		if (cmd == 50)
			word |= bit;
		else
			word &= ~bit;
		i2c_write_le16(save_client, word);
		break;
	default:
		dbg("unrecognized ioctl cmd: %d\n", cmd);
		break;
	}
	// Returns 0 in every case, including unknown commands and bus failures.
	return 0;
}

static const struct file_operations lm96163_fops = {
	.owner = THIS_MODULE,
	.unlocked_ioctl = lm96163_ioctl,
	.open = lm96163_open,
	.release = lm96163_release,
};

// Clears both flags afterwards, so a second call does nothing.
static void lm96163_release_cdev(void)
{
	if (lm96163_cdev_added)
		cdev_del(&lm96163_dev);
	if (lm96163_region)
		unregister_chrdev_region(MKDEV(lm96163_major, 0), 1);
	lm96163_cdev_added = 0;
	lm96163_region = 0;
}

static int lm96163_probe(struct i2c_client *client, const struct i2c_device_id *id)
{
	struct i2c_adapter *adapter = client->adapter;
	struct fanctl_data *lm96163;
	int bus_mode;
	dev_t devno;
	int err;

	// The id table gives "lm96163" driver_data 8, so a client created by that name passes here
	// without platform data.
	if (!client->dev.platform_data && !(id && id->driver_data)) {
		dbg("check1\n");
		return -ENODEV;
	}

	// Plain I2C is preferred, then SMBus word reads, then SMBus byte reads.
	if (i2c_check_functionality(adapter, I2C_FUNC_I2C)) {
		bus_mode = LM96163_BUS_I2C;
	} else if (i2c_check_functionality(adapter, I2C_FUNC_SMBUS_READ_WORD_DATA)) {
		bus_mode = LM96163_BUS_SMBUS_WORD;
	} else if (i2c_check_functionality(adapter, I2C_FUNC_SMBUS_READ_BYTE_DATA)) {
		bus_mode = LM96163_BUS_SMBUS_BYTE;
	} else {
		dbg("check2\n");
		return -EPFNOSUPPORT;
	}

	lm96163 = kzalloc(sizeof(*lm96163), GFP_KERNEL);
	if (!lm96163) {
		dbg("check3\n");
		return -ENOMEM;
	}
	mutex_init(&lm96163->lock);
	lm96163->bus_mode = bus_mode;
	lm96163->client = client;

	if (lm96163_major) {
		dbg("Allocating Static Major Number\n");
		devno = MKDEV(lm96163_major, 0);
		err = register_chrdev_region(devno, 1, DRV_NAME);
	} else {
		dbg("Allocating Dynamic Major Number\n");
		err = alloc_chrdev_region(&devno, 0, 1, DRV_NAME);
		if (!err) {
			lm96163_major = MAJOR(devno);
			dbg("Driver Major %d\n", lm96163_major);
		}
	}
	if (err) {
		dbg("cannot allocate major number %d\n", lm96163_major);
		kfree(lm96163);
		return err;
	}
	// Set as soon as the region is held, so every later failure path releases it.
	lm96163_region = 1;

	cdev_init(&lm96163_dev, &lm96163_fops);
	lm96163_dev.owner = THIS_MODULE;
	// A failed cdev_add is only logged; probe goes on and the attribute files still work.
	if (cdev_add(&lm96163_dev, devno, 1))
		dbg("Error adding lm96163 %d\n", 0);
	else
		lm96163_cdev_added = 1;

	/* no attribute file exists without its state */
	i2c_set_clientdata(client, lm96163);
	err = sysfs_create_group(&client->dev.kobj, &lm96163_defattr_group);
	if (err) {
		// Client data is cleared before the state is freed, so no pointer to freed memory is left
		// on the client.
		i2c_set_clientdata(client, NULL);
		lm96163_release_cdev();
		kfree(lm96163);
		return err;
	}
	return 0;
}

static void lm96163_remove(struct i2c_client *client)
{
	struct fanctl_data *lm96163 = i2c_get_clientdata(client);

	/* removing the files waits for accesses still running */
	sysfs_remove_group(&client->dev.kobj, &lm96163_defattr_group);
	// Runs after the files are gone, so the state is freed only once no attribute access can use
	// it.
	lm96163_release_cdev();
	i2c_set_clientdata(client, NULL);
	kfree(lm96163);
}

// Non-zero driver_data is what probe's first check accepts.
static const struct i2c_device_id lm96163_id[] = {
	{ "lm96163", 8 },
	{}
};
MODULE_DEVICE_TABLE(i2c, lm96163_id);

static struct i2c_driver lm96163_driver = {
	.driver = {
		.name = DRV_NAME,
	},
	.probe = lm96163_probe,
	.remove = lm96163_remove,
	.id_table = lm96163_id,
};

static void lm96163_new_client(void)
{
	struct i2c_board_info info = { I2C_BOARD_INFO("lm96163", 0) };
	// Takes a reference on the adapter, which is dropped right after the client is created.
	struct i2c_adapter *adapter = i2c_get_adapter(force[0]);
	struct i2c_client *client;

	if (!adapter) {
		dbg("no adapter on bus %d\n", force[0]);
		return;
	}
	info.addr = force[1];
	client = i2c_new_client_device(adapter, &info);
	i2c_put_adapter(adapter);
	// Failure is only logged; save_client stays NULL and init still adds the driver.
	if (IS_ERR(client)) {
		dbg("cannot create client at %d-%04x\n", force[0], force[1]);
		return;
	}
	save_client = client;
}

static int __init lm96163_init(void)
{
	int err;

	dbg("force:bus %d\n", force[0]);
	dbg("force:address %d\n", force[1]);
	lm96163_new_client();
	// Adding the driver binds it to the client created just before, so probe runs here.
	err = i2c_add_driver(&lm96163_driver);
	if (err && save_client) {
		i2c_unregister_device(save_client);
		save_client = NULL;
	}
	return err;
}

static void __exit lm96163_exit(void)
{
	// Deleting the driver first runs remove on the bound client, before the client itself is
	// unregistered.
	i2c_del_driver(&lm96163_driver);
	if (save_client)
		i2c_unregister_device(save_client);
	save_client = NULL;
}

module_init(lm96163_init);
module_exit(lm96163_exit);

MODULE_DESCRIPTION("Driver for ZOLTIB LM96163 (FanCtrl) support");
MODULE_LICENSE("GPL");
